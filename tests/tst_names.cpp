/*
 * Asks a NameResolver for controls and timers of a real window and checks what it returns, how it
 * words a miss and when it tells it. Misses gather in report() and reach the callback in one
 * piece, through finish() or when the resolver goes out of scope. The tests therefore keep the
 * resolver in an inner block and look at the collected reports after it.
 */
#include "support/TestWindow.h"
#include "ui/NameResolver.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// Features find their controls and timers once, when they are made; a name that does not
// resolve must be reported, with the feature and the name, instead of failing quietly later.
class TestNames : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { TestWindow::prepareApplication(); }

    void theWindowAsBuiltResolvesEveryName()
    {
        // A miss stops the program, and with it this test; a connection to a control that
        // was not there would show as a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^QObject::connect")));
        // The window is made after failOnWarning() is set, since its connections are made during
        // construction.
        TestWindow t(false);
        QVERIFY(t->isVisible());
    }

    void aMissIsReportedWithTheFeatureAndTheName_data()
    {
        // The flag chooses between timer() and control<QPushButton>(); the expected text is the
        // part after the feature's name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asTimer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("misspelt control") << QStringLiteral("RunButon") << false
                                          << QStringLiteral("\"RunButon\" (no such QPushButton)");
        // This name exists, so the report gives the type that was found beside the type that was
        // asked for.
        QTest::newRow("control of another type")
            << QStringLiteral("TextArea1") << false
            << QStringLiteral("\"TextArea1\" (a TextArea, not a QPushButton)");
        QTest::newRow("misspelt timer")
            << QStringLiteral("Timer55") << true << QStringLiteral("\"Timer55\" (no such QTimer)");
        QTest::newRow("a control asked for as a timer")
            << QStringLiteral("RunButton") << true
            << QStringLiteral("\"RunButton\" (a QPushButton, not a QTimer)");
    }

    void aMissIsReportedWithTheFeatureAndTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, asTimer);
        QFETCH(QString, expected);
        TestWindow t(false);
        QStringList reports;
        {
            // The callback holds a reference to the list and may run as the resolver is destroyed,
            // so the list is declared outside the block.
            NameResolver names(t.window(), QStringLiteral("SomeFeature"),
                               [&reports](const QString &report) { reports << report; });
            // The two branches yield unrelated pointer types; casting one to QObject lets the
            // other convert to it.
            QObject *found = asTimer ? static_cast<QObject *>(names.timer(name))
                                     : names.control<QPushButton>(name);
            QVERIFY(!found);
            QCOMPARE(names.report(), QStringLiteral("SomeFeature cannot resolve: ") + expected);
            QVERIFY(reports.isEmpty()); // told once the feature has asked for everything
        }
        // Comparing the whole list also proves that the report came once.
        QCOMPARE(reports, QStringList{QStringLiteral("SomeFeature cannot resolve: ") + expected});
    }

    void everyMissIsToldTogetherAndOnlyOnce()
    {
        TestWindow t(false);
        QStringList reports;
        {
            NameResolver names(t.window(), QStringLiteral("SomeFeature"),
                               [&reports](const QString &report) { reports << report; });
            QVERIFY(names.control<QPushButton>(QStringLiteral("RunButton")));
            QVERIFY(names.timer(QStringLiteral("Timer4")));
            // Names that resolve leave no trace in the report.
            QVERIFY(names.report().isEmpty());
            names.control<QPushButton>(QStringLiteral("RunButon"));
            names.timer(QStringLiteral("Timer55"));
            // finish() tells both misses at once; the count after the block shows that destruction
            // does not tell them again.
            names.finish();
            QCOMPARE(reports.size(), 1);
            QVERIFY(reports.first().contains(QStringLiteral("\"RunButon\"")));
            QVERIFY(reports.first().contains(QStringLiteral("\"Timer55\"")));
        }
        QCOMPARE(reports.size(), 1);
    }

    void aResolverWithNoMissesTellsNothing()
    {
        TestWindow t(false);
        bool told = false;
        {
            NameResolver names(t.window(), QStringLiteral("SomeFeature"),
                               [&told](const QString &) { told = true; });
            QVERIFY(names.control<QPushButton>(QStringLiteral("RunButton")));
        }
        // Checked after the block, because the end of the resolver is its last chance to call
        // back.
        QVERIFY(!told);
    }
};

QTEST_MAIN(TestNames)
#include "tst_names.moc"
