/*
 * Draws the same text twice, once through QTextLayout and once through MonoLines, and compares the
 * two images pixel by pixel. The helpers build fonts, white images and sample lines, and the _data
 * slots feed fonts or refused texts to the test of the same name. A test first asks usable() and
 * takes() whether the quick drawing applies to the font, the line and the width, and then calls
 * draw(). The last test repeats the comparison one level up, between two PaneView windows that
 * show the same text.
 */
#include "ui/MonoLines.h"
#include "ui/PaneView.h"
#include "ui/PlainText.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QtTest>

#include <random>

// The quick way of drawing plain lines in a fixed-pitch font must give the pixels a QTextLayout
// gives, and leave to the layout every line it cannot draw that way.
class TestMonoLines : public QObject
{
    Q_OBJECT

  private slots:
    void drawsWhatALayoutDraws_data();
    void drawsWhatALayoutDraws();
    void leavesOtherLinesToTheLayout_data();
    void leavesOtherLinesToTheLayout();
    void proportionalFontIsLeftToTheLayout();
    void paneLineLooksTheSameEitherWay();
};

namespace
{
// The size is in pixels rather than points, so it does not change with the resolution of the
// screen.
QFont fontOf(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A new QImage has uninitialised pixels; without the fill, two images could differ where nothing
// was drawn.
QImage blank(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Gives 190 characters: 95 from 0x20 to 0x7e and 95 from 0xa0 to 0xff, where the soft hyphen 0xad
// is left out.
QString printableLatin1()
{
    QString text;
    for (uint c = 0x20; c <= 0xff; ++c)
        if (c < 0x7f || (c >= 0xa0 && c != 0xad))
            text += QChar(c);
    return text;
}

// Lines as a board prints them, with every printable character somewhere among them.
QStringList sampleLines()
{
    QStringList lines;
    const QString all = printableLatin1();
    // The 190 characters make four lines of 60, 60, 60 and 10, since mid() stops at the end of the
    // string.
    for (int i = 0; i < all.size(); i += 60)
        lines << all.mid(i, 60);
    lines << QString() << QStringLiteral(" ") << QStringLiteral("   leading")
          << QStringLiteral("trailing   ") << QStringLiteral("10 PRINT \"HELLO, WORLD\" : GOTO 10")
          << QStringLiteral("> ") << QStringLiteral("Überprüfung ÄÖÜ äöü ß ÿ ½ ©");
    // With a fixed seed the generator gives the same sequence on each run, so a line that fails
    // can be met again.
    std::mt19937 random(7);
    // Both bounds belong to the distribution, hence the size less one.
    std::uniform_int_distribution<int> pick(0, int(all.size()) - 1);
    for (int n = 0; n < 30; ++n) {
        QString line;
        for (int k = 0; k < 70; ++k)
            line += all.at(pick(random));
        lines << line;
    }
    return lines;
}
} // namespace

void TestMonoLines::drawsWhatALayoutDraws_data()
{
    QTest::addColumn<QFont>("font");
    // The console's font and the board terminals', as the program asks for them, and others.
    QTest::newRow("console") << fontOf(QStringLiteral("courier new"), 14);
    QTest::newRow("terminals") << fontOf(QStringLiteral("Courier New"), 12);
    QTest::newRow("bold") << fontOf(QStringLiteral("Courier New"), 13, true);
    QTest::newRow("small") << fontOf(QStringLiteral("monospace"), 9);
    QTest::newRow("large") << fontOf(QStringLiteral("monospace"), 23);
}

void TestMonoLines::drawsWhatALayoutDraws()
{
    QFETCH(QFont, font);
    MonoLines mono;
    mono.setFont(font);
    // QSKIP in a test fed by rows gives up the current row alone, so the other fonts are still
    // compared.
    if (!mono.usable())
        QSKIP("this machine's face for the font kerns or joins letters");
    const QColor pen(20, 60, 140);
    for (const QString &text : sampleLines()) {
        // The second origin moves the text down by 17 pixels, which shows that draw() follows the
        // origin it is given.
        for (const QPointF origin : {QPointF(4, 4), QPointF(4, 21)}) {
            QTextLayout layout(text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            // One line is created and no more, so its width of 2000 must hold the whole text; a
            // part that wrapped would be missing from the expected image.
            QTextLine line = layout.createLine();
            line.setLineWidth(2000);
            layout.endLayout();
            QCOMPARE(mono.lineHeight(), line.height());
            QVERIFY(mono.takes(text, 2000));

            QImage expected = blank(QSize(1400, 60));
            // The copy shares its pixels until a painter opens on one of the images, which then
            // gets its own; both drawings start from the same white.
            QImage drawn = expected;
            {
                // The braces end the painter before its image is copied or compared.
                QPainter p(&expected);
                p.setPen(pen);
                layout.draw(&p, origin);
            }
            {
                QPainter p(&drawn);
                p.setPen(pen);
                mono.draw(p, origin, text);
            }
            if (drawn != expected)
                QFAIL(qPrintable(QStringLiteral("drawn otherwise: \"%1\"").arg(text)));
        }
    }
}

void TestMonoLines::leavesOtherLinesToTheLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("tab") << QStringLiteral("a\tb") << 800;
    // The pieces are joined because in one literal the escape \x07b would take the letter b as a
    // further hex digit.
    QTest::newRow("control byte") << QStringLiteral("a") + QChar(0x07) + QStringLiteral("b") << 800;
    QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x85) << 800;
    QTest::newRow("delete") << QStringLiteral("a") + QChar(0x7f) << 800;
    QTest::newRow("soft hyphen") << QStringLiteral("a") + QChar(0xad) + QStringLiteral("b") << 800;
    QTest::newRow("beyond Latin-1") << QStringLiteral("a€b") << 800;
    // A hundred letters pass 800 pixels once each advances by more than 8, so this row depends on
    // the font size of 14 that the test sets.
    QTest::newRow("would wrap") << QString(100, QLatin1Char('x')) << 800;
    QTest::newRow("no room at all") << QStringLiteral("x") << 0;
}

void TestMonoLines::leavesOtherLinesToTheLayout()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    MonoLines mono;
    mono.setFont(fontOf(QStringLiteral("courier new"), 14));
    QVERIFY(mono.usable()); // the console's font must take the quick way
    // An ordinary line is taken at the same font, so a refusal below comes from the row's text or
    // width.
    QVERIFY(mono.takes(QStringLiteral("plain"), 800));
    QVERIFY(!mono.takes(text, width));
}

void TestMonoLines::proportionalFontIsLeftToTheLayout()
{
    MonoLines mono;
    mono.setFont(fontOf(QStringLiteral("Arial"), 14));
    QVERIFY(!mono.usable());
    // takes() must refuse by itself when the font is unsuitable, even for a text and width it
    // accepts in Courier New.
    QVERIFY(!mono.takes(QStringLiteral("plain"), 800));
}

void TestMonoLines::paneLineLooksTheSameEitherWay()
{
    // A line that holds the caret is drawn by its layout, the others the quick way: with the
    // caret's own pixels left out, each line looks the same in a view without the focus, where
    // every line is drawn the quick way.
    PlainText text;
    // The third of the four lines is empty, so the caret also stands on a line without glyphs.
    const QString lines = QStringLiteral("10 PRINT \"ÄÖÜ äöü\" ; X%\n20 GOTO 10\n\n> RUN ~|{}");
    text.replace(0, 0, lines);
    PaneView quick;
    PaneView byLayout;
    for (PaneView *view : {&quick, &byLayout}) {
        view->setFont(fontOf(QStringLiteral("courier new"), 14));
        view->resize(500, 200);
        view->setSource(&text);
        view->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&quick));
    const QImage expected = quick.viewport()->grab().toImage();
    byLayout.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&byLayout));
    // Keyboard focus arrives with an active window, so the activation is awaited first and the
    // focus is then polled for.
    byLayout.setFocus();
    QTRY_VERIFY(byLayout.hasFocus());
    // Offset of the line's first character in the whole text: the lines start at 0, 24, 35 and 36.
    qint64 start = 0;
    for (const QString &line : lines.split(QLatin1Char('\n'))) {
        // The caret on the line, past its end, where it covers no glyph.
        byLayout.setCaretPosition(start + line.size());
        const QRect caret = byLayout.cursorRect(start + line.size());
        QVERIFY(caret.isValid());
        QImage drawn = byLayout.viewport()->grab().toImage();
        // A fresh copy for each line, because the caret area is painted over in it and the
        // reference must stay whole for the next round.
        QImage wanted = expected;
        // The same area, one pixel wider on either side, is whitened in both images; the temporary
        // painter ends with the statement, before the comparison.
        QPainter(&drawn).fillRect(caret.adjusted(-1, 0, 1, 0), Qt::white);
        QPainter(&wanted).fillRect(caret.adjusted(-1, 0, 1, 0), Qt::white);
        if (drawn != wanted)
            QFAIL(qPrintable(QStringLiteral("the line \"%1\" looks otherwise").arg(line)));
        // The added one steps over the line break that split() removed: 23 characters and a break
        // put the second line at 24.
        start += line.size() + 1;
    }
}

QTEST_MAIN(TestMonoLines)
#include "tst_monolines.moc"
