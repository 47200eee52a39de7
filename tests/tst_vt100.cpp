#include "support/LinkProbe.h"
#include "support/TestWindow.h"

#include "link/VT100Screen.h"

#include <QtTest>

#include <memory>

using namespace LinkProbe;

namespace
{
QString row(const QString &cells)
{
    return cells + QLatin1Char('\n');
}

// The test image, line by line as the button shows it.
QString testImage()
{
    const QString blank = QString(80, '_');
    QString image = row("!" + QString(9, '_') + "!" + QString(69, '_'));
    image += row(blank) + row(blank);
    image += row(QString(10, '_') + "!" + QString(69, '_'));
    for (int line = 5; line <= 35; ++line)
        image += row(blank);
    return image + row(QString(80, 'x'));
}
} // namespace

// The VT100 screen-model stub and its test button.
class TestVT100 : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void ztestShowsTheTestImage();
    void imageOperations();

  private:
    VT100Screen *screen() { return m_t->window().findChild<VT100Screen *>(); }
    WindowState &state() { return m_t->window().session().state; }

    std::unique_ptr<TestWindow> m_t;
};

void TestVT100::init()
{
    m_t = std::make_unique<TestWindow>();
}

void TestVT100::cleanup()
{
    m_t.reset();
}

void TestVT100::ztestShowsTheTestImage()
{
    m_t->board().send("> ");
    QVERIFY(m_t->board().waitFor([&] { return consoleText(m_t->window()) == "> "; }));

    m_t->click("ztest");
    const QString image = testImage();
    QCOMPARE(image.size(), 2916);
    QCOMPARE(state().VT100screen, image);
    QCOMPARE(consoleText(m_t->window()), image); // replacing what the console held
    m_t->click("ztest");
    QCOMPARE(consoleText(m_t->window()), image);
    QCOMPARE(state().VT100x, 10);
    QCOMPARE(state().VT100y, 3);

    // The console goes on after the image; the board got nothing.
    m_t->board().send("ok");
    QVERIFY(m_t->board().waitFor([&] { return consoleText(m_t->window()) == image + "ok"; }));
    QCOMPARE(m_t->board().received(), QByteArray());
}

void TestVT100::imageOperations()
{
    state().VT100x = 7;
    state().VT100y = 9;
    screen()->VT100Init();
    QCOMPARE(state().VT100screen, QString(80, '_').append('\n').repeated(36));
    QCOMPARE(state().VT100x, 0);
    QCOMPARE(state().VT100y, 0);

    // The last cell of a row, never its line feed.
    state().VT100x = 79;
    state().VT100y = 1;
    screen()->VT100ch();
    QCOMPARE(state().VT100screen.at(1 * 81 + 79), QChar('!'));
    QCOMPARE(state().VT100screen.at(1 * 81 + 80), QChar('\n'));
    QCOMPARE(state().VT100screen.size(), 2916);

    // Scrolling drops exactly the top row: the marked row 2 becomes row 1.
    screen()->VT100addline();
    const QString image = state().VT100screen;
    QCOMPARE(image.size(), 2916);
    QCOMPARE(image.left(81), QString(79, '_') + "!\n");
    QCOMPARE(image.right(81), QString(80, 'x') + "\n");
    QCOMPARE(state().VT100x, 79);
    QCOMPARE(state().VT100y, 1);
}

QTEST_MAIN(TestVT100)
#include "tst_vt100.moc"
