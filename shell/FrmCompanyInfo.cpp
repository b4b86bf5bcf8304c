/*
 * A dialog that shows the company row, lets a user with the right to do so edit and save it, and
 * handles a logo stored as bytes in CPLogo. The constructor makes thirteen line edits in the order
 * of columns(), so m_edits[i] always matches columns()[i] in both queries. loadRow fills the
 * edits, setEditing switches between viewing and editing, and saveRow writes every column back and
 * refreshes DM1's company data and the main window's caption. m_modified tracks unsaved changes,
 * and done() consults it before closing.
 */
#include "shell/FrmCompanyInfo.h"

#include "platform/db/Database.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureFileDialog.h"
#include "shell/CloseQuestion.h"
#include "shell/DataModule.h"
#include "shell/FrmShowPicture.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/RightsCheck.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const QString kInfoCaption = QStringLiteral("系统信息");
const QString kJpegFilter = QStringLiteral("图片文件 (*.jpg *.jpeg)");

// Enter moves to the next control.
class EnterMovesOn : public QObject
{
public:
    using QObject::QObject;
    // Return and Enter become a Tab press sent to the same widget, which moves focus. The original
    // key is consumed, so the edit never sees it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(watched, &tab);
                return true;
            }
        }
        return false;
    }
};

} // namespace

const QStringList &TFrmCompanyInfo::columns()
{
    // The order must match labels, widths and m_edits by index, and the select list in loadRow.
    static const QStringList c = {
        QStringLiteral("CPName"),    QStringLiteral("CPEName"),      QStringLiteral("OTAddr"),
        QStringLiteral("CPAddr"),    QStringLiteral("CPTel"),        QStringLiteral("Homepage"),
        QStringLiteral("CPBank"),    QStringLiteral("CPFax"),        QStringLiteral("CPBankAccount"),
        QStringLiteral("EmailAddr"), QStringLiteral("CPTaxAccount"), QStringLiteral("MobilePhone"),
        QStringLiteral("QQNumber")};
    return c;
}

TFrmCompanyInfo::TFrmCompanyInfo(QWidget *owner, const QString &actionCaption) : TSystemDialog(owner, actionCaption)
{
    setObjectName(QStringLiteral("FrmCompanyInfo"));
    setWindowTitle(QStringLiteral("公司信息设置"));

    const char *labels[] = {"公司全称：", "英 文 名：", "门市地址：", "公司地址：", "电    话：",
                            "主    页：", "开户银行：", "传    真：", "银行帐号：", "邮    箱：",
                            "税 务 号：", "移动电话：", "Q  Q号码："};
    // These become the edits' max lengths, index by index.
    const int widths[] = {100, 100, 100, 100, 50, 100, 100, 50, 50, 100, 50, 50, 20};
    auto *grid = new QGridLayout;
    auto *enter = new EnterMovesOn(this);
    for (int i = 0; i < columns().size(); ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        e->setMaxLength(widths[i]);
        e->installEventFilter(enter);
        connect(e, &QLineEdit::textEdited, this, &TFrmCompanyInfo::markModified);
        m_edits << e;
        // Full name and addresses take a whole line; the others go two to a line.
        const bool wide = i < 4;
        // Example: i = 3 sits alone on row 3; i = 4 and 5 share row 4 in columns 0 and 2; i = 12
        // lands on row 8, column 0, leaving row 9 for the logo.
        const int row = wide ? i : 4 + (i - 4) / 2;
        const int col = wide ? 0 : ((i - 4) % 2) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), row, col, Qt::AlignRight);
        grid->addWidget(e, row, col + 1, 1, wide ? 3 : 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("公司LOGO："), this), 9, 0, Qt::AlignRight | Qt::AlignTop);
    auto *pictureFrame = new QFrame(this);
    pictureFrame->setFrameShape(QFrame::StyledPanel);
    pictureFrame->setFrameShadow(QFrame::Sunken);
    m_picture = new PictureBox(pictureFrame);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(100, 100);
    auto *frameLayout = new QVBoxLayout(pictureFrame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(m_picture);
    connect(m_picture, &PictureBox::doubleClicked, this, &TFrmCompanyInfo::pictureDoubleClicked);
    auto *logoButtons = new QVBoxLayout;
    auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // No button becomes the default when focused, so Enter in the edits is left to
        // EnterMovesOn.
        b->setAutoDefault(false);
        return b;
    };
    m_saveAsButton = button(QStringLiteral("图标另存(&O)"), QStringLiteral("RzBitBtn5"));
    m_deleteButton = button(QStringLiteral("删除图标(&D)"), QStringLiteral("RzBitBtn6"));
    m_chooseButton = button(QStringLiteral("选择图标(&S)"), QStringLiteral("RzBitBtn7"));
    logoButtons->addWidget(m_chooseButton);
    logoButtons->addWidget(m_deleteButton);
    logoButtons->addWidget(m_saveAsButton);
    logoButtons->addStretch();
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(pictureFrame, 0, Qt::AlignTop);
    logoRow->addLayout(logoButtons);
    logoRow->addStretch();
    grid->addLayout(logoRow, 9, 1, 1, 3);
    connect(m_saveAsButton, &QPushButton::clicked, this, &TFrmCompanyInfo::saveLogoAs);
    connect(m_deleteButton, &QPushButton::clicked, this, &TFrmCompanyInfo::deleteLogo);
    connect(m_chooseButton, &QPushButton::clicked, this, &TFrmCompanyInfo::chooseLogo);

    m_editButton = button(QStringLiteral("编辑"), QStringLiteral("RzBitBtn2"));
    m_saveButton = button(QStringLiteral("保存"), QStringLiteral("RzBitBtn1"));
    m_cancelButton = button(QStringLiteral("取消"), QStringLiteral("RzBitBtn3"));
    m_closeButton = button(QStringLiteral("退出"), QStringLiteral("RzBitBtn4"));
    connect(m_editButton, &QPushButton::clicked, this, &TFrmCompanyInfo::startEdit);
    connect(m_saveButton, &QPushButton::clicked, this, &TFrmCompanyInfo::saveRow);
    connect(m_cancelButton, &QPushButton::clicked, this, &TFrmCompanyInfo::cancelEdit);
    // reject goes through the overridden done(), so closing asks about unsaved changes.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_editButton, m_saveButton, m_cancelButton, m_closeButton})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    loadRow();
    // The dialog opens read-only, and its width is fixed to at least 560 pixels.
    setEditing(false);
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

QLineEdit *TFrmCompanyInfo::edit(const QString &column) const
{
    const qsizetype i = columns().indexOf(column);
    // An unknown column gives nullptr, since indexOf returns -1.
    return i < 0 ? nullptr : m_edits.value(i);
}

bool TFrmCompanyInfo::loadRow()
{
    QSqlQuery q(Database::con1());
    QString error;
    // Only the first Company row is read. CPLogo comes after the text columns, so its index is
    // columns().size().
    if (!Database::execute(q,
                           QStringLiteral("Select ") + columns().join(QStringLiteral(", "))
                               + QStringLiteral(", CPLogo From Company Limit 1"),
                           {}, &error)) {
        MessageService::error(this, error);
        return false;
    }
    // When no row is found, every edit is cleared, the logo is emptied and false is returned.
    const bool found = q.next();
    for (int i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(found ? q.value(i).toString() : QString());
    showLogo(found ? q.value(columns().size()).toByteArray() : QByteArray());
    // Reloading discards any chosen file and unsaved state.
    m_chosenFile.clear();
    m_modified = false;
    return found;
}

// The logo is read straight from the stored bytes: no file is written to show it.
void TFrmCompanyInfo::showLogo(const QByteArray &bytes)
{
    // Stored bytes that are no readable picture leave a notice in the box, and nothing to keep.
    const bool shown = m_picture->loadData(bytes);
    m_logoBytes = shown ? bytes : QByteArray();
    m_picture->setToolTip(shown ? QStringLiteral("双击查看大图") : QStringLiteral("双击导入图片"));
    // Save-as follows whether the bytes could be shown, and setEditing sets it again from
    // hasPicture.
    m_saveAsButton->setEnabled(shown);
}

void TFrmCompanyInfo::setEditing(bool on)
{
    m_editing = on;
    for (QLineEdit *e : m_edits) {
        e->setReadOnly(!on);
        // Grey text marks the read-only state.
        e->setStyleSheet(on ? QStringLiteral("color: black;") : QStringLiteral("color: #808080;"));
    }
    m_chooseButton->setEnabled(on);
    m_deleteButton->setEnabled(on);
    m_saveButton->setEnabled(on);
    m_cancelButton->setEnabled(on);
    m_editButton->setEnabled(!on);
    m_saveAsButton->setEnabled(m_picture->hasPicture());
}

void TFrmCompanyInfo::markModified()
{
    // Text edited while viewing does not count as a change.
    if (m_editing)
        m_modified = true;
}

void TFrmCompanyInfo::startEdit()
{
    // The right is checked on every attempt, with the message shown by RightsCheck.
    if (!RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::CoInfoEdit, true, this))
        return;
    setEditing(true);
    m_edits.first()->setFocus();
}

void TFrmCompanyInfo::chooseLogo()
{
    if (!m_editing)
        return;
    const QString file =
        FileDialogs::instance().getOpenFileName(this, QStringLiteral("选择图片"), QString(), kJpegFilter);
    if (file.isEmpty())
        return;
    const QByteArray bytes = PictureFileDialog::readPicture(file);
    if (bytes.isEmpty()) {
        MessageService::information(this, QStringLiteral("无法读取所选的图片文件，请重新选择！"));
        return;
    }
    showLogo(bytes);
    // The file is remembered so that saveRow reads it again instead of using the shown bytes.
    m_chosenFile = file;
    m_modified = true;
}

void TFrmCompanyInfo::deleteLogo()
{
    if (!m_editing || !m_picture->hasPicture())
        return;
    // Deleting happens only after the user confirms with OK.
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要删除当前图标吗？"), kInfoCaption,
                                       MessageService::Buttons::OkCancel))
        return;
    m_chosenFile.clear();
    showLogo({});
    m_modified = true;
}

void TFrmCompanyInfo::saveLogoAs()
{
    if (!m_picture->hasPicture())
        return;
    const QString file = FileDialogs::instance().getSaveFileName(this, QStringLiteral("保存图片"),
                                                                 QStringLiteral("Logo.jpg"), kJpegFilter);
    if (file.isEmpty())
        return;
    // The target is replaced only on commit, so a failed write leaves an existing file untouched.
    QSaveFile out(file);
    bool ok = out.open(QIODevice::WriteOnly);
    // The stored JPEG as it is; any other picture written anew as JPEG.
    if (ok && !QImage::fromData(m_logoBytes, "JPEG").isNull())
        ok = out.write(m_logoBytes) == m_logoBytes.size();
    else if (ok)
        ok = m_picture->image().save(&out, "JPEG");
    if (!ok || !out.commit())
        MessageService::error(this, QStringLiteral("图片保存失败：") + file);
}

void TFrmCompanyInfo::pictureDoubleClicked()
{
    if (m_picture->hasPicture()) {
        // The preview shows the image as held by the picture box.
        TFrmShowPicture preview(m_picture->image(), this);
        MessageService::modal(&preview);
    } else if (m_editing) {
        chooseLogo();
    }
}

bool TFrmCompanyInfo::saveRow()
{
    if (!m_editing)
        return false;
    PendingInput::commit(this);
    const QString name = m_edits.first()->text();
    // When nothing changed, nothing is written, but the caption and report variable are still
    // refreshed and editing ends.
    if (m_modified) {
        QByteArray logo = m_logoBytes;
        if (!m_chosenFile.isEmpty()) {
            QFile in(m_chosenFile);
            if (!in.open(QIODevice::ReadOnly)) {
                MessageService::error(this, QStringLiteral("无法读取图片文件：") + m_chosenFile);
                return false;
            }
            // The chosen file is read again at save time, and a read failure keeps the dialog in
            // editing.
            logo = in.readAll();
        }
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < m_edits.size(); ++i) {
            sets << columns()[i] + QStringLiteral(" = ?");
            values << m_edits[i]->text();
        }
        sets << QStringLiteral("CPLogo = ?");
        // With no picture shown, CPLogo gets a null byte-array value so the column is cleared.
        values << (m_picture->hasPicture() ? QVariant(logo) : QVariant(QMetaType(QMetaType::QByteArray)));
        QSqlQuery q(Database::con1());
        QString error;
        // The update has no Where clause, so it writes every row of Company.
        if (!Database::execute(q, QStringLiteral("Update Company Set ") + sets.join(QStringLiteral(", ")), values,
                               &error)) {
            MessageService::error(this, error);
            return false;
        }
        m_chosenFile.clear();
        m_modified = false;
        // layouts print the company row through DM1.Rmd_CpInfo: from now on the saved one
        if (TDM1 *dm = TDM1::instance(); dm && !dm->reloadCompany(&error))
            MessageService::error(this, error);
    }
    // The caption is made anew from the name and the title, whatever the old name was.
    LoginContext::instance().CurCompanyName = name;
    if (TFMain *main = TFMain::instance()) {
        main->setWindowTitle(TFMain::captionFor(name));
        main->setReportVariable(QStringLiteral("公司名称"), name);
    }
    setEditing(false);
    return true;
}

void TFrmCompanyInfo::cancelEdit()
{
    if (!RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::CoInfoEdit, true, this))
        return;
    // Cancel asks only when something changed, and confirming reloads the stored row.
    if (m_modified) {
        if (!MessageService::askBeforeLoss(this, QStringLiteral("信息已发生变化，您确定要取消修改吗？"), kInfoCaption,
                                           MessageService::Buttons::OkCancel))
            return;
        loadRow();
    }
    setEditing(false);
}

void TFrmCompanyInfo::done(int result)
{
    // Closing during an edit with changes goes through CloseQuestion::settle with a save and a
    // discard action; when settle returns false the dialog stays open.
    if (m_editing && m_modified
        && !CloseQuestion::settle(
            this, [this] { return saveRow(); },
            [this] {
                loadRow();
                setEditing(false);
            },
            QStringLiteral("信息已发生变化，是否保存当前修改？")))
        return;
    TSystemDialog::done(result);
}
