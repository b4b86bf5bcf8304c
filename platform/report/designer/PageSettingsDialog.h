#pragma once
#include "platform/report/ReportModel.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;

// Paper (a standard size or a custom one in mm), orientation, margins and the page's name.
class PageSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSettingsDialog(QWidget *parent = nullptr);

    void load(const ReportPage &page);
    // Writes the dialog's values into `page`; returns whether anything changed.
    bool store(ReportPage &page) const;
    // The values make sense (checked before the dialog closes with OK); `error` says why not.
    bool validate(QString *error) const;

    void accept() override;

private:
    void onPaperChanged();

    QLineEdit *m_name;
    QComboBox *m_paper;
    QDoubleSpinBox *m_width, *m_height;
    QRadioButton *m_portrait, *m_landscape;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
};
