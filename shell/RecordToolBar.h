#pragma once
#include <QIcon>
#include <QToolBar>
#include <array>
#include <functional>

class BrowseEditController;
class DataSet;

// The tool bar every record window (users, customers, products, ...) shows above its list, built the
// same way everywhere:
//   新增 Ctrl+A   编辑 Ctrl+E   删除 Ctrl+D   存盘 Ctrl+S   撤销 Ctrl+Z   刷新 F5   查找 Ctrl+F
//   过滤 Ctrl+M   关闭 Esc   |   首条 F1   上条 F2   下条 F3   末条 F4
// The actions are named Action1 .. Action9 and First, Prior, Next, Last (objectName), their keys work
// anywhere in the window. The window connects the commands it has and sets their enabled state from its
// own rules (command()); the navigation follows one rule for all windows (setNavigation).
//
//   m_bar = new RecordToolBar(this);
//   connect(m_bar->command(RecordToolBar::Save), &QAction::triggered, this, &TFrmX::save);
//   connect(m_bar, &RecordToolBar::moveRequested, this, &TFrmX::moveTo);
//   ...after every scroll or mode change: m_bar->setNavigation(browsing, rowCount, currentIndex);
class RecordToolBar : public QToolBar
{
    Q_OBJECT
public:
    enum Command { New, Edit, Delete, Save, Cancel, Refresh, Find, Filter, Close };
    static constexpr int kCommandCount = 9;
    enum Move { First, Prior, Next, Last };

    // Which of the four moves are possible.
    struct Navigation
    {
        bool first = false, prior = false, next = false, last = false;
    };
    // Only while browsing and only with rows: first/prior unless on the first row, next/last unless on
    // the last one; with no valid current row every move is possible.
    static Navigation navigation(bool browsing, int rowCount, int currentIndex);

    explicit RecordToolBar(QWidget *window);

    // Where the bars take their pictures from, by command name ("New", "Edit", "Delete", "Save",
    // "Cancel", "Refresh", "Find", "Filter", "Close", "First", "Prior", "Next", "Last"): the main
    // window installs its own image source, so every record window shows the main window's images.
    using ImageSource = std::function<QIcon(const QString &name)>;
    static void setImageSource(ImageSource source);
    // The picture of that name from the installed source (null without one); windows with bars of their
    // own take their pictures here too, so all record windows look alike.
    static QIcon image(const QString &name);

    QAction *command(Command c) const { return m_commands.at(c); }
    // The usual wiring of a window over one data set: the four moves walk `rows` while browsing, and the
    // commands follow `modes` (新增 编辑 删除 刷新 查找 过滤 while browsing, 存盘 撤销 while editing; 关闭 always).
    void follow(DataSet *rows, BrowseEditController *modes);
    QAction *move(Move m) const { return m_moves.at(m); }
    void setNavigation(bool browsing, int rowCount, int currentIndex);
    // Moves `rows` to its first, prior, next or last row by a Move (a value past the list: the last row).
    static void walk(DataSet *rows, int move);

signals:
    void moveRequested(int move); // a Move

private:
    std::array<QAction *, kCommandCount> m_commands{};
    std::array<QAction *, 4> m_moves{};
};
