#pragma once
#include <QDialog>

class PhraseBrowser;
class QComboBox;
class QPlainTextEdit;

// "短信模板添加": one phrase's type (an existing one or a new one typed in) and text. A phrase being edited
// is rewritten in place, so choosing or typing another type moves it there.
class TFrmBaseSMSAdd : public QDialog
{
    Q_OBJECT
public:
    // `id` -1 adds a phrase; otherwise edits that phrase. `withSaveAndNew` shows "保存并新增(&S)".
    TFrmBaseSMSAdd(qint64 id, const QString &type, const QString &text, bool withSaveAndNew, QWidget *owner = nullptr);

    // Checks and writes; true when written. "保存(&O)" then closes; "保存并新增(&S)" starts a new phrase of
    // the same type.
    bool save();
    void saveAndNew();
    qint64 phraseId() const { return m_id; }

signals:
    // A phrase of `type` was written.
    void saved(const QString &type);

private:
    qint64 m_id;
    QComboBox *m_type = nullptr;
    QPlainTextEdit *m_text = nullptr;
};

// The bulk window's "保存模板": the same dialog for a new phrase only.
class TFrmBaseSMSAdd2 : public TFrmBaseSMSAdd
{
    Q_OBJECT
public:
    explicit TFrmBaseSMSAdd2(const QString &text, QWidget *owner = nullptr);
};

// "短信模板检索": picks a phrase for the bulk window.
class TFrmSMSPhraseFilter : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSMSPhraseFilter(QWidget *owner = nullptr);
    PhraseBrowser *browser() const { return m_browser; }
    // The chosen phrase's full text (empty when the list was empty).
    QString chosenText() const { return m_chosen; }
    void accept() override;

private:
    PhraseBrowser *m_browser = nullptr;
    QString m_chosen;
};
