#include "support/TestWindow.h"

#include "link/SerialLink.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Runs the process with the rights of an ordinary user while it lives, when it runs as root:
// root may open any device.
class OrdinaryUser
{
  public:
    OrdinaryUser()
    {
        if (::geteuid() == 0)
            m_switched = ::seteuid(65534) == 0; // nobody
    }
    ~OrdinaryUser()
    {
        if (m_switched && ::seteuid(0) != 0)
            qFatal("cannot become root again");
    }

  private:
    bool m_switched = false;
};
} // namespace

// What "Open" says when the chosen port cannot be opened: the port, the system's reason, and
// for a device the user may not use, how to be allowed.
class TestPortOpen : public QObject
{
    Q_OBJECT

  private slots:
    void failedOpenIsSaid_data();
    void failedOpenIsSaid();

  private:
    QTemporaryDir m_dir;
};

void TestPortOpen::failedOpenIsSaid_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("a serial port opens without a word") << "serial" << QStringList();
    QTest::newRow("missing") << "missing" << QStringList{"No such file or directory"};
    QTest::newRow("no serial device") << "file" << QStringList{"no serial port"};
    QTest::newRow("in use by another program") << "busy" << QStringList{"Another program"};
    QTest::newRow("no permission")
        << "denied" << QStringList{"allowed to use this device", "dialout", "adduser"};
}

void TestPortOpen::failedOpenIsSaid()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, said);
    TestWindow t(false);
    QString path = t.board().slavePath();
    QSerialPort other;
    if (kind == "missing") {
        path = m_dir.filePath("ttyGone");
    } else if (kind == "file") {
        path = m_dir.filePath("notes.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "busy") {
        other.setPortName(path);
        QVERIFY(other.open(QIODevice::ReadWrite));
    } else if (kind == "denied") {
        // Root's own device for an ordinary user; for one who is that user, not even theirs.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), ::geteuid() == 0 ? 0600 : 0) == 0);
    }
    t.platform().ports = {{"ttyTest", path}};
    t->Event_Open(); // the port list as the window made it
    {
        std::unique_ptr<OrdinaryUser> user;
        if (kind == "denied")
            user = std::make_unique<OrdinaryUser>();
        t->OpenSerial_Action();
    }
    auto *box = t->findChild<QMessageBox *>(Window1::OpenFailedNotice);
    if (kind == "serial") {
        QVERIFY(t->serial()->isOpen());
        QVERIFY(!box);
        return;
    }
    QVERIFY(!t->serial()->isOpen());
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    const QString text = box->text();
    QVERIFY2(text.contains("ttyTest") && text.contains(path), qPrintable(text));
    for (const QString &words : said)
        QVERIFY2(text.contains(words), qPrintable(text));
    QCOMPARE(text.contains("allowed"), kind == "denied");
    QVERIFY2(text.contains("Nothing typed in the console reaches a board"), qPrintable(text));
}

QTEST_MAIN(TestPortOpen)
#include "tst_portopen.moc"
