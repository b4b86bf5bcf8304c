#pragma once
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class ReportPage;

// Paper (standard or custom size in mm, for pre-printed forms and continuous paper), orientation and
// margins. Components: paperBox, widthSpin, heightSpin, portraitRadio, landscapeRadio, marginLeftSpin,
// marginTopSpin, marginRightSpin, marginBottomSpin.
class ReportPageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    ReportPageSetupDialog(const ReportPage &page, QWidget *parent = nullptr);
    void applyTo(ReportPage &page) const;

private:
    void onPaperChosen(int index);

    QComboBox *m_paper;
    QDoubleSpinBox *m_width, *m_height, *m_left, *m_top, *m_right, *m_bottom;
    QRadioButton *m_portrait, *m_landscape;
};
