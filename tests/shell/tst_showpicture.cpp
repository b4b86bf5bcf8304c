#include "platform/os/AppPaths.h"
#include "platform/os/Launcher.h"
#include "platform/widgets/MessageService.h"
#include "shell/FrmShowPicture.h"
#include "tests/common/TestFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QtTest>

// The picture preview's viewer button: what is started, what the user is told, which copies stay.
class TestShowPicture : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noViewerIsToldAndLeavesNoCopy();
    void startedViewerKeepsItsCopyUntilTheRunEnds();
    void emptyBoxDoesNothing();

private:
    static QImage picture()
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }
    static void clickViewer(TFrmShowPicture &w)
    {
        auto *button = w.findChild<QPushButton *>(QStringLiteral("Button_Viewer"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("使用系统图片查看器预览"));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Every file below the temporary folder.
    QStringList tempFiles() const
    {
        QStringList out;
        QDirIterator it(AppPaths::tempDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

    std::unique_ptr<TestFixture> m_fx;
    RecordingLauncher *m_launcher = nullptr;
};

void TestShowPicture::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(QDir().mkpath(AppPaths::tempDir()));
    m_launcher = &RecordingLauncher::installNew();
}

void TestShowPicture::cleanup()
{
    Launcher::install(nullptr);
    m_fx.reset();
}

void TestShowPicture::noViewerIsToldAndLeavesNoCopy()
{
    m_launcher->queueResult(false); // the desktop has nothing that opens a picture
    TFrmShowPicture w(picture());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickViewer(w);
    QCOMPARE(m_launcher->calls().size(), 1);
    QCOMPARE(m_launcher->calls().front().kind, RecordingLauncher::Kind::File);
    const QString copy = m_launcher->calls().front().target;
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(tempFiles(), QStringList());
    QCOMPARE(m_fx->messages().boxes().size(), 1);
    const auto &box = m_fx->messages().boxes().front();
    QVERIFY2(box.text.startsWith(QStringLiteral("未找到可以打开图片的查看器程序")), qPrintable(box.text));
    QCOMPARE(box.caption, QStringLiteral("提示"));
    QCOMPARE(box.icon, MessageService::Icon::Warning);
}

// The viewer reads its copy on its own time: the copy outlives the preview window, private to the user,
// and goes with the run's copies (here a set of copies of the test's own, ended by the test).
void TestShowPicture::startedViewerKeepsItsCopyUntilTheRunEnds()
{
    QString copy;
    {
        TFrmShowPicture w(picture());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickViewer(w);
        clickViewer(w); // a second time: a copy of its own, the first one may still be read
        QVERIFY(m_fx->messages().boxes().isEmpty());
        QCOMPARE(m_launcher->calls().size(), 2);
        copy = m_launcher->calls().front().target;
        QVERIFY(copy != m_launcher->calls().back().target);
    }
    QVERIFY(QFile::exists(copy));
    QCOMPARE(QImageReader(copy).format(), QByteArray("jpeg"));
    QCOMPARE(QFile::permissions(copy) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QString folder = QFileInfo(copy).absolutePath();
    QVERIFY(folder.startsWith(QDir(AppPaths::tempDir()).absolutePath() + QLatin1Char('/')));
    QCOMPARE(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());

    QString own, ownFolder;
    {
        ViewerCopies copies;
        own = copies.write(picture());
        ownFolder = copies.folder();
        QVERIFY(QFile::exists(own));
        QVERIFY(ownFolder != folder); // each set of copies has a folder of its own
    }
    QVERIFY(!QFile::exists(own));
    QVERIFY(!QFileInfo::exists(ownFolder));
    QVERIFY(QFile::exists(copy)); // another run's copies are not touched
}

void TestShowPicture::emptyBoxDoesNothing()
{
    TFrmShowPicture w{QImage()};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickViewer(w);
    QVERIFY(m_launcher->calls().isEmpty());
    QVERIFY(m_fx->messages().boxes().isEmpty());
    QCOMPARE(tempFiles(), QStringList());
}

QTEST_MAIN(TestShowPicture)
#include "tst_showpicture.moc"
