#pragma once
#include "platform/report/ReportModel.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Paper (a standard size or a custom one in mm, for pre-printed forms and continuous paper), orientation,
// margins, the printer's offset and the page's name; in the designer also the page's background picture
// (sbOffsetLeft, sbOffsetTop, btnLoadBackground, btnClearBackground). The designer sets up one page at a time; the
// preview sets the paper of every page at once, so there the name is neither shown nor stored.
class PageSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Scope { OnePage, AllPages };
    explicit PageSettingsDialog(QWidget *parent = nullptr, Scope scope = Scope::OnePage);

    void load(const ReportPage &page);
    // Writes the dialog's values into `page`; returns whether anything changed.
    bool store(ReportPage &page) const;
    // The values make sense (checked before the dialog closes with OK); `error` says why not.
    bool validate(QString *error) const;

    void accept() override;

private:
    void onPaperChanged();
    void onOrientationChosen();
    void showOrientationOfSize();
    void chooseBackground();
    void setBackground(const QByteArray &bytes);

    Scope m_scope;
    QLineEdit *m_name;
    QComboBox *m_paper;
    QDoubleSpinBox *m_width, *m_height;
    QRadioButton *m_portrait, *m_landscape;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
    QDoubleSpinBox *m_offsetLeft, *m_offsetTop;
    QLabel *m_backgroundLabel;
    QByteArray m_background;
    bool m_settingSize = false;
};
