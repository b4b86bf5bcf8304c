#pragma once
#include "platform/report/ReportModel.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <functional>

class DesignerDocument;
class DesignerScene;
class FieldList;
class PropertyPanel;
class QAction;
class QGraphicsView;
class QLabel;
class QListWidget;
class QTabBar;
class QUndoStack;

// The layout designer. A caller opens it on the stored bytes of a layout and a save callback that writes
// them back (a note layout to its ReportInfo row, a list layout to its tReportInfo row); "另存为" writes
// a .rmf file instead. Opened on a file without a callback, "保存" writes that file.
//
//   ReportDesigner::design(owner, row.bytes, row.name, [&](const QByteArray &b, QString *err) {
//       return storeLayout(rowId, b, err);
//   });
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    // Stores the layout's bytes; false (with a reason in `error`) leaves the designer unsaved.
    using SaveCallback = std::function<bool(const QByteArray &bytes, QString *error)>;
    // Shows the preview of a layout; the default prepares it with the registered data.
    using PreviewHandler = std::function<void(QWidget *owner, const ReportLayout &layout, const QString &title)>;

    explicit ReportDesigner(QWidget *parent = nullptr);
    ~ReportDesigner() override;

    // Empty bytes start a new layout with one page. Refused bytes: message, false, nothing opened.
    bool openBytes(const QByteArray &bytes, const QString &title, SaveCallback save);
    bool openFile(const QString &path);
    // Opens and runs the designer modally; returns QDialog::Rejected at once when the bytes are refused.
    static int design(QWidget *owner, const QByteArray &bytes, const QString &title, SaveCallback save);

    static void setPreviewHandler(PreviewHandler handler); // nullptr: the default preview

    QByteArray layoutBytes() const;
    bool isModified() const;
    QString filePath() const { return m_filePath; }

    DesignerDocument *document() const { return m_doc; }
    DesignerScene *scene() const { return m_scene; }
    QGraphicsView *view() const { return m_view; }
    PropertyPanel *propertyPanel() const { return m_panel; }
    FieldList *fieldList() const { return m_fields; }
    QTabBar *pageTabs() const { return m_tabs; }
    QAction *action(const QString &objectName) const { return m_actions.value(objectName); }
    // The list under the canvas (objectName "ExpressionErrors"): one line per broken expression, by object.
    QStringList expressionErrors() const;
    double zoom() const;

    // The window's commands (also reachable through the actions).
    bool save();
    bool saveAs();
    bool openLayoutFile();
    void preview();
    void pageSettings();
    int addBand(BandType type); // on the current page; returns its index
    QString addObject(ReportObjectType kind, int bandIndex, QPointF bandPos);
    bool deleteSelection();
    void copySelection();
    bool cutSelection();
    QStringList paste();
    void insertExpression(const QString &expression);
    int addPage();
    bool deletePage();
    // Scales the view so the whole paper shows.
    void zoomToFit();

public slots:
    // Esc goes through close(), so unsaved changes are asked about there.
    void reject() override;
    // Keeps the window's size and maximised state for the next time.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &key = {});
    void buildUi();
    void syncTabs();
    void updateTitle();
    void updateActions();
    bool writeFile(const QString &path);
    void checkExpressions();
    // Lists the objects past the paper's edge on page `pageIndex` (all pages when -1), if there are any.
    void tellOutsidePaper(int pageIndex);

    DesignerDocument *m_doc;
    DesignerScene *m_scene;
    QGraphicsView *m_view;
    QTabBar *m_tabs;
    PropertyPanel *m_panel;
    FieldList *m_fields;
    QListWidget *m_errors;
    QLabel *m_position;
    QHash<QString, QAction *> m_actions;
    SaveCallback m_save;
    QString m_title;
    QString m_filePath;
    bool m_closing = false;
    QSize m_placedSize;
    bool m_placedMaximized = false;
};
