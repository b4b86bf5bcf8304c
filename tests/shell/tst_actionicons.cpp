#include "shell/ActionIcons.h"
#include "shell/MainActions.h"
#include "shell/MainWindow.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QSet>
#include <QtTest>

class TestActionIcons : public QObject
{
    Q_OBJECT
private slots:
    void everyActionHasItsIcon();
    void mainWindowShowsThem();
    void shippedWithTheirLicence();
    void backgroundPictureBesideTheProgram();
};

// Each action of the main window has a picture of its own in both sizes the window draws; only the check
// item "常用导航" shows its tick instead.
void TestActionIcons::everyActionHasItsIcon()
{
    QSet<QString> shared;
    for (const MainActions::ActionInfo &info : MainActions::table()) {
        const QIcon icon = ActionIcons::actionIcon(info.name);
        if (info.checkable) {
            QVERIFY2(icon.isNull(), qPrintable(info.name));
            continue;
        }
        QVERIFY2(!icon.isNull(), qPrintable(info.name));
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)), qPrintable(info.name));
        QCOMPARE(icon.pixmap(32, 32).size(), QSize(32, 32));
        // A picture serves two actions only where they do the same kind of thing (the two chat commands).
        const QString name = ActionIcons::iconName(info.name);
        if (shared.contains(name))
            QCOMPARE(name, QStringLiteral("internet-group-chat"));
        shared.insert(name);
    }
    QVERIFY(ActionIcons::actionIcon(QStringLiteral("NoSuchAction")).isNull());
}

void TestActionIcons::mainWindowShowsThem()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    TFMain main;
    int checked = 0;
    for (const MainActions::ActionInfo &info : MainActions::table()) {
        if (info.checkable)
            continue;
        auto *a = main.findChild<QAction *>(info.name);
        QVERIFY2(a, qPrintable(info.name));
        const QImage shown = a->icon().pixmap(32, 32).toImage();
        const QImage expected = ActionIcons::actionIcon(info.name).pixmap(32, 32).toImage();
        QVERIFY2(!shown.isNull() && shown == expected, qPrintable(info.name));
        QVERIFY2(!a->icon().pixmap(16, 16).isNull(), qPrintable(info.name));
        ++checked;
    }
    QVERIFY(checked > 30);
}

void TestActionIcons::shippedWithTheirLicence()
{
    QFile licence(QStringLiteral(TEST_SOURCE_DIR "/resources/icons/COPYING"));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    const QByteArray text = licence.readAll();
    QVERIFY(text.contains("Tango"));
    QVERIFY(text.contains("public-domain"));
}

// The program folder carries its own background picture, so the main window is not an empty grey.
void TestActionIcons::backgroundPictureBesideTheProgram()
{
    const QString file = QStringLiteral(TEST_PROGRAM_DIR "/Background.jpg");
    QVERIFY2(QFile::exists(file), qPrintable(file));
    const QImage picture = QImageReader(file).read();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= 1024 && picture.height() >= 600);
    // Not one flat colour.
    QVERIFY(picture.pixel(10, 10) != picture.pixel(picture.width() / 2, picture.height() - 10));
}

QTEST_MAIN(TestActionIcons)
#include "tst_actionicons.moc"
