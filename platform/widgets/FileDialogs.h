#pragma once
#include <QList>
#include <QString>
#include <memory>

class QWidget;

// The open/save/folder dialogs go through one service so that windows can be driven headless: tests
// install a ScriptedFileDialogs that answers from a queue and records every request.
// Every call returns the chosen path, or the empty text when the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // `filter` in Qt's form, filters separated by ";;" ("Excel文件 (*.xls *.xlsx);;所有文件 (*.*)").
    // `selectedFilter`, when given, receives the filter the user picked.
    virtual QString getOpenFileName(QWidget *owner, const QString &caption, const QString &dir, const QString &filter,
                                    QString *selectedFilter = nullptr) = 0;
    virtual QString getSaveFileName(QWidget *owner, const QString &caption, const QString &dir, const QString &filter,
                                    QString *selectedFilter = nullptr) = 0;
    virtual QString getExistingDirectory(QWidget *owner, const QString &caption, const QString &dir) = 0;
    // A save dialog that does not ask about replacing an existing file, for callers that ask their own
    // question (so the user is not asked twice). Doubles record it as an ordinary save request.
    virtual QString getSaveFileNameUnconfirmed(QWidget *owner, const QString &caption, const QString &dir,
                                               const QString &filter, QString *selectedFilter = nullptr)
    {
        return getSaveFileName(owner, caption, dir, filter, selectedFilter);
    }

    static FileDialogs &instance();
    // Takes ownership; nullptr restores the interactive dialogs.
    static void install(std::unique_ptr<FileDialogs> dialogs);
};

class QFileDialog;

// Real dialogs: always Qt's own file dialog, whose texts come from Qt's translation that the program
// loads (a desktop's dialog would follow the desktop's language instead). Its list shows a file's date
// the way the program shows dates and times, and folders as "文件夹".
class InteractiveFileDialogs : public FileDialogs
{
public:
    // What every dialog gets before it is shown (kept public so that a test can look at such a dialog).
    static void prepare(QFileDialog &dialog);

    QString getOpenFileName(QWidget *owner, const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter = nullptr) override;
    QString getSaveFileName(QWidget *owner, const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter = nullptr) override;
    QString getExistingDirectory(QWidget *owner, const QString &caption, const QString &dir) override;
    QString getSaveFileNameUnconfirmed(QWidget *owner, const QString &caption, const QString &dir,
                                       const QString &filter, QString *selectedFilter = nullptr) override;
};

// Test double: each request takes the next queued answer (none left: cancelled) and is recorded.
class ScriptedFileDialogs : public FileDialogs
{
public:
    enum class Kind { Open, Save, Directory };
    struct Request
    {
        Kind kind;
        QWidget *owner;
        QString caption;
        QString dir;
        QString filter;
    };

    QString getOpenFileName(QWidget *owner, const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter = nullptr) override;
    QString getSaveFileName(QWidget *owner, const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter = nullptr) override;
    QString getExistingDirectory(QWidget *owner, const QString &caption, const QString &dir) override;

    // `path` empty stands for a cancelled dialog. `filter` empty: the first filter of the request.
    void queueAnswer(const QString &path, const QString &filter = QString()) { m_answers.append({path, filter}); }
    void queueCancel() { queueAnswer(QString()); }
    const QList<Request> &requests() const { return m_requests; }
    qsizetype pendingAnswers() const { return m_answers.size(); }
    void clear()
    {
        m_requests.clear();
        m_answers.clear();
    }

    // Installs a fresh double as the global service and returns it (owned by the global slot).
    static ScriptedFileDialogs &installNew();

private:
    struct Answer
    {
        QString path;
        QString filter;
    };
    QString answer(Request request, QString *selectedFilter);

    QList<Request> m_requests;
    QList<Answer> m_answers;
};
