#pragma once

class Session;

// Makes each feature of the main window, as a child of the session, and wires them to each other;
// runs once, after the controls exist and before the window opens.
void attachFeatures(Session &session);
