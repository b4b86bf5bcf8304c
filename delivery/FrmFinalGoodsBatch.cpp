/*
 * Dialog that applies one batch operation, chosen from a drop-down, either to every listed note
 * code or only to the selected ones. The OK handler checks the single-note right for the operation
 * and asks for confirmation with a question built from the operation's index. It then runs
 * NoteStates::runBatch once per code on the shared connection, counting the notes reported as
 * changed. The first failing note stops the run with an error message, and the dialog then closes
 * either way.
 */
#include "delivery/FrmFinalGoodsBatch.h"

#include "delivery/NoteSave.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/OperationLog.h"
#include "shell/RightsCheck.h"
#include "shell/RightsTree.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using NoteStates::BatchOp;

namespace {
// The single-note right an operation stands for (0: none beyond the batch right).
int rightFor(BatchOp op)
{
    // Operations not listed here return 0, which the OK handler reads as needing no check beyond
    // the batch right.
    switch (op) {
    case BatchOp::SignedBack:
    case BatchOp::NotSignedBack:
        return Rights::XSGL::SalesSignBack;
    case BatchOp::Paid:
    case BatchOp::NotPaid:
        return Rights::XSGL::SalesPayment;
    case BatchOp::Void:
    case BatchOp::NotVoid:
        return Rights::XSGL::SalesVoid;
    case BatchOp::Delete:
        return Rights::XSGL::SalesDelete;
    default:
        return 0;
    }
}
} // namespace

TFrmFinalGoodsBatch::TFrmFinalGoodsBatch(QWidget *owner, const QStringList &allCodes, const QStringList &selectedCodes,
                                         bool withDelete, const QString &logCaption)
    : QDialog(owner)
    , m_allCodes(allCodes)
    , m_selectedCodes(selectedCodes)
    , m_logCaption(logCaption)
{
    setObjectName(QStringLiteral("FrmFinalGoodsBatch"));
    setWindowTitle(QStringLiteral("批量处理"));
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("执行动作："), this));
    m_ops = new QComboBox(this);
    m_ops->setObjectName(QStringLiteral("ComboBox1"));
    // The drop-down's index is cast straight to BatchOp in RzBitBtn2Click, so these names must
    // come in the enum's order.
    m_ops->addItems(NoteStates::batchOpNames(withDelete));
    m_ops->setCurrentIndex(0);
    row->addWidget(m_ops, 1);
    v->addLayout(row);
    auto *scope = new QGroupBox(QStringLiteral("影响范围"), this);
    scope->setObjectName(QStringLiteral("RzRadioGroup1"));
    auto *sv = new QVBoxLayout(scope);
    m_all = new QRadioButton(QStringLiteral("表格中的所有数据"), scope);
    m_selected = new QRadioButton(QStringLiteral("已选择的数据"), scope);
    m_selected->setChecked(true);
    sv->addWidget(m_all);
    sv->addWidget(m_selected);
    v->addWidget(scope);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("RzBitBtn2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn1"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmFinalGoodsBatch::RzBitBtn2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmFinalGoodsBatch::RzBitBtn2Click()
{
    const auto op = BatchOp(m_ops->currentIndex());
    const bool all = m_all->isChecked();
    if (const int right = rightFor(op); right && !RightsCheck::check(Rights::Tree::XSGL, right, true, this))
        return;
    const QString scope =
        all ? QStringLiteral("您确定将表格中的所有单据") : QStringLiteral("您确定将表格中已选择的单据");
    QString question;
    if (op == BatchOp::Delete) {
        question = scope + QStringLiteral("删除？注意：删除后不可恢复！");
    } else {
        static const char *words[] = {"打印", "签回", "收款", "作废"};
        // Non-delete operations come in pairs: an even index sets the state (已), an odd one clears
        // it (未), and i / 2 picks the word; index 3, for example, gives 未 with words[1], so the
        // question reads [未签回].
        const int i = int(op);
        question = scope + QStringLiteral("设为 [") + (i % 2 == 0 ? QStringLiteral("已") : QStringLiteral("未"))
                   + QString::fromUtf8(words[i / 2]) + QStringLiteral("] 状态吗？");
    }
    if (!MessageService::askBeforeLoss(this, question))
        return;
    const QString user = LoginContext::instance().CurUserName;
    const QDateTime now = Clock::instance().now();
    QSqlDatabase db = Database::con1();
    // Reset on each run so changedCount() reports only this run; notes the run leaves as they were
    // are not counted.
    m_changed = 0;
    for (const QString &code : all ? m_allCodes : m_selectedCodes) {
        // Built per code so the delete log entry names this note and goes through the same
        // connection as the batch itself.
        auto logDelete = [&](QString *error) {
            return OperationLog::write(db, LoginContext::instance(), OperationLog::kDelete,
                                       NoteSave::logText(m_logCaption, code), error);
        };
        const NoteStates::Outcome o = NoteStates::runBatch(db, code, op, user, now, logDelete);
        if (!o.ok) {
            MessageService::error(this, o.error);
            // Notes processed before the failure keep their changes and stay counted in m_changed;
            // the dialog is still accepted below.
            break;
        }
        if (o.changed)
            ++m_changed;
    }
    accept();
}
