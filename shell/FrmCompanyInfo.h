#pragma once
#include "shell/SystemDialog.h"

#include <QByteArray>
#include <QImage>
#include <QList>

class PictureBox;
class QLineEdit;
class QPushButton;

// "公司信息设置": the firm's own row of Company (names, addresses, telephone numbers, bank data, logo). It
// opens read-only; "编辑" (with the right to edit company data) makes it editable; "保存" writes the row
// and gives the main window the new company name in its caption.
class TFrmCompanyInfo : public TSystemDialog
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("公司信息");
    // Company columns in the order of the edits DBEdit1 ... DBEdit13.
    static const QStringList &columns();

    explicit TFrmCompanyInfo(QWidget *owner = nullptr, const QString &actionCaption = kCaption);

    QLineEdit *edit(const QString &column) const;
    PictureBox *picture() const { return m_picture; }
    bool isEditing() const { return m_editing; }
    bool isModified() const { return m_modified; }

    void startEdit();  // "编辑"
    bool saveRow();    // "保存"; false when nothing could be written (the window stays in edit mode)
    void cancelEdit(); // "取消"
    void chooseLogo(); // "选择图标(&S)"
    void deleteLogo(); // "删除图标(&D)"
    void saveLogoAs(); // "图标另存(&O)"
    void pictureDoubleClicked();

    void done(int result) override;

private:
    bool loadRow();
    void showLogo(const QByteArray &bytes);
    void setEditing(bool on);
    void markModified();

    QList<QLineEdit *> m_edits;
    PictureBox *m_picture = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_saveAsButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_chooseButton = nullptr;
    QByteArray m_logoBytes; // the bytes of the picture shown (stored logo or chosen file)
    QString m_chosenFile;   // a picture file chosen in this edit, written on saving
    bool m_editing = false;
    bool m_modified = false;
};
