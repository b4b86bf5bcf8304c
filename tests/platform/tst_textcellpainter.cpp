// A cell of plain text drawn by the quick path looks exactly as the style draws it.
#include "platform/widgets/TextCellPainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QtTest>

// Renders one option both through TextCellPainter::paint and through the widget's style, and
// requires the two images to match pixel for pixel. othersLeftToTheStyle checks that paint returns
// false for options it does not handle.
class TstTextCellPainter : public QObject
{
    Q_OBJECT

    QImage drawn(const QStyleOptionViewItem &option, bool quick)
    {
        // The image is 20 by 10 larger than the rect, and the rect starts at (5, 3), so anything
        // drawn past the rect's edges also enters the comparison.
        QImage image(option.rect.size() + QSize(20, 10), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        // QVERIFY returns from the enclosing function when it fails, so it is wrapped in a void
        // lambda because drawn itself returns a QImage.
        if (quick)
            [&] { QVERIFY(TextCellPainter::paint(&p, option)); }();
        else
            option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, &p, option.widget);
        return image;
    }

private slots:
    void looksAsTheStyleDrawsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("state");
        const QString longName = QStringLiteral("深圳市南山区科技园华南五金交电批发有限公司");
        const QString amount = QStringLiteral("￥40,275,134.25");
        const int left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
        const int normal = QStyle::State_Enabled | QStyle::State_Active;
        const int selected = normal | QStyle::State_Selected;
        struct Row
        {
            const char *name;
            QString text;
            int width, alignment, state;
        } rows[] = {
            {"code, left", QStringLiteral("XSD-2026-12-15-001"), 130, left, normal},
            {"name cut short", longName, 160, left, normal},
            {"name that fits", longName, 400, left, normal},
            {"amount, right", amount, 110, right, normal},
            {"amount cut short, right", amount, 60, right, normal},
            {"price with decimals, centred", QStringLiteral("0.068"), 80, int(Qt::AlignCenter), normal},
            {"quantity, top", QStringLiteral("150000.5"), 80, int(Qt::AlignRight | Qt::AlignTop), normal},
            {"selected row", longName, 200, left, selected},
            {"selected, window not active", amount, 110, right, QStyle::State_Enabled | QStyle::State_Selected},
            {"disabled grid", longName, 200, left, QStyle::State_Active},
            {"disabled and selected", amount, 110, right, QStyle::State_Active | QStyle::State_Selected},
            {"empty", QString(), 80, left, normal},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << r.text << r.width << r.alignment << r.state;
    }

    void looksAsTheStyleDrawsIt()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, alignment);
        QFETCH(int, state);
        QTableView view;
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.widget = &view;
        option.rect = QRect(5, 3, width, 22);
        option.text = text;
        option.features = QStyleOptionViewItem::HasDisplay;
        option.displayAlignment = Qt::Alignment(alignment);
        option.textElideMode = Qt::ElideRight;
        option.state = QStyle::State(state);
        // With showDecorationSelected and a Middle position, the style fills the whole rect when
        // the cell is selected, and the quick path must match that.
        option.showDecorationSelected = true;
        option.viewItemPosition = QStyleOptionViewItem::Middle;
        // Each pass draws a fresh pair, so the second comparison also covers a painter that
        // already laid this text out once.
        for (int pass = 0; pass < 2; ++pass) // the text laid out, then kept
            QCOMPARE(drawn(option, true), drawn(option, false));
    }

    void othersLeftToTheStyle()
    {
        QTableView view;
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.widget = &view;
        option.rect = QRect(0, 0, 80, 22);
        option.text = QStringLiteral("已签回");
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
        QImage image(100, 30, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        // A check indicator makes paint decline the cell. Only the return value is checked here,
        // so the unfilled image does not matter.
        QVERIFY(!TextCellPainter::paint(&p, option));
        option.features = QStyleOptionViewItem::HasDisplay;
        option.state |= QStyle::State_HasFocus;
        // Focus is removed again after this check, so the next case tests the line break on its
        // own.
        QVERIFY(!TextCellPainter::paint(&p, option));
        option.state &= ~QStyle::State_HasFocus;
        option.text = QStringLiteral("两行\n文字");
        QVERIFY(!TextCellPainter::paint(&p, option));
    }
};

// QTEST_MAIN, not the GUI-less form, because QTableView and its style need a QApplication.
QTEST_MAIN(TstTextCellPainter)
#include "tst_textcellpainter.moc"
