#pragma once

// What the pages that react to received bytes do with each one, in arrival order. The router
// hands the bytes over one by one through this, not through a signal: a signal would cost more
// per byte than the transfer engine's own reaction to it.
class ReceiveReactions
{
  public:
    // A byte while "MMBasic" shows: the console's own handling (echo, backspace, page prompt,
    // clear screen).
    virtual void consoleByte(unsigned char byte) = 0;
    // A byte while "Utility" shows, once it has been stored: the transfer engine's reaction.
    virtual void utilityByte(unsigned char byte) = 0;

  protected:
    ~ReceiveReactions() = default;
};
