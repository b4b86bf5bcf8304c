/*
 * Provides the phrase dialogs. TFrmBaseSMSAdd edits a type and a text and writes them through
 * PhraseStore, inserting while its id is negative and updating afterwards, then emits saved with
 * the type; TFrmBaseSMSAdd2 is the same dialog started with id -1, no type and no save-and-new
 * button. TFrmSMSPhraseFilter wraps a PhraseBrowser with its search field on top and records the
 * current phrase's text when accepted.
 */
#include "sms/PhraseDialogs.h"

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "sms/PhraseBrowser.h"
#include "sms/PhraseStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTypeWidth = 50;
}

TFrmBaseSMSAdd::TFrmBaseSMSAdd(qint64 id, const QString &type, const QString &text, bool withSaveAndNew, QWidget *owner)
    : QDialog(owner)
    , m_id(id)
{
    setObjectName(QStringLiteral("FrmBaseSMSAdd"));
    setWindowTitle(QStringLiteral("短信模板添加"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cbbType"));
    // The type box takes free text, but NoInsert keeps a typed type out of the list until save
    // adds it.
    m_type->setEditable(true);
    m_type->setInsertPolicy(QComboBox::NoInsert);
    QString error;
    // A read failure is kept in `error` and shown once the dialog is built.
    m_type->addItems(PhraseStore::types(&error));
    // Caps a typed type at kTypeWidth characters.
    m_type->lineEdit()->setMaxLength(kTypeWidth);
    m_type->setCurrentText(type);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("DBMemo1"));
    // Tab moves focus instead of inserting a tab character into the phrase.
    m_text->setTabChangesFocus(true);
    m_text->setPlainText(text);

    auto *ok = new QPushButton(QStringLiteral("保存(&O)"), this);
    ok->setObjectName(QStringLiteral("btnSave"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The dialog closes only after a successful save; a refused or failed save leaves it open with
    // the input kept.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    if (withSaveAndNew) {
        auto *more = new QPushButton(QStringLiteral("保存并新增(&S)"), this);
        more->setObjectName(QStringLiteral("btnSaveNew"));
        connect(more, &QPushButton::clicked, this, &TFrmBaseSMSAdd::saveAndNew);
        buttons->addWidget(more);
    }
    buttons->addWidget(cancel);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("类    型："), m_type);
    form->addRow(QStringLiteral("短信内容："), m_text);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedSize(405, 180);
    if (!error.isEmpty())
        MessageService::error(this, error);
}

bool TFrmBaseSMSAdd::save()
{
    // The type is trimmed before saving; the text is saved as typed and only checked for being
    // blank.
    const QString type = m_type->currentText().trimmed();
    const QString text = m_text->toPlainText();
    if (type.isEmpty()) {
        MessageService::information(this, QStringLiteral("短信类型不能为空！"));
        m_type->setFocus();
        return false;
    }
    if (text.trimmed().isEmpty()) {
        MessageService::information(this, QStringLiteral("短信内容不能为空！"));
        m_text->setFocus();
        return false;
    }
    QString error;
    // After an insert m_id holds the new fID, so a later save in the same dialog updates that
    // phrase instead of inserting a second copy.
    if (m_id < 0) {
        const qint64 id = PhraseStore::insert(type, text, &error);
        if (id < 0) {
            MessageService::error(this, error);
            return false;
        }
        m_id = id;
    } else if (!PhraseStore::update(m_id, type, text, &error)) {
        MessageService::error(this, error);
        return false;
    }
    // The exact, case-sensitive search keeps a type from being listed twice in the box.
    if (m_type->findText(type, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        m_type->addItem(type);
    m_type->setCurrentText(type);
    // Emitted only after the row is written; the phrase book selects the type in response.
    emit saved(type);
    return true;
}

void TFrmBaseSMSAdd::saveAndNew()
{
    if (!save())
        return;
    // Resetting the id makes the next save insert; the type stays so several phrases can be added
    // to one type in a row.
    m_id = -1;
    m_text->clear();
    m_text->setFocus();
}

// Starts with id -1 and no type, so its first save inserts.
TFrmBaseSMSAdd2::TFrmBaseSMSAdd2(const QString &text, QWidget *owner) : TFrmBaseSMSAdd(-1, {}, text, false, owner)
{
    setObjectName(QStringLiteral("FrmBaseSMSAdd2"));
}

TFrmSMSPhraseFilter::TFrmSMSPhraseFilter(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmSMSPhraseFilter"));
    setWindowTitle(QStringLiteral("短信模板检索"));
    m_browser = new PhraseBrowser(this);
    m_browser->grid()->setColumnWidthAt(0, 385);
    // Double-click accepts with the current row, through the same accept that OK uses.
    connect(m_browser->grid(), &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    const auto [ok, cancel] = DialogButtons::okCancel(this, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TFrmSMSPhraseFilter::accept);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("检索内容："), this));
    top->addWidget(m_browser->searchEdit(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_browser, 1);
    layout->addLayout(DialogButtons::rightAligned({ok, cancel}));
    resize(600, 400);
    // The grid layout is stored under this dialog's objectName, apart from the phrase book's
    // section.
    LoadGridLayout(m_browser->grid(), objectName());
    m_browser->loadTypes();
}

void TFrmSMSPhraseFilter::accept()
{
    // Read before closing, while the data set still holds the row; empty when the list has no
    // rows.
    m_chosen = m_browser->currentText();
    QDialog::accept();
}
