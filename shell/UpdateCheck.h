#pragma once
#include "shell/SettingsRows.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdio>

// The start-up's check for a newer build on the firm's update server.
namespace UpdateCheck {

// Settings rows the check reads.
constexpr int kRowEnabled = SettingsRow::kUpdateCheck; // "Y": check at start
constexpr int kRowServer = SettingsRow::kUpdateServer; // server address; blank: the maker's server
constexpr int kRowPort = SettingsRow::kUpdatePort;     // port; blank: 280

// The maker's update server, used when row 1146 is blank. No public server exists for this build, so the
// default names a host that never resolves: the check then fails quietly instead of reaching a stranger.
inline const QString kDefaultServer = QStringLiteral("http://update.lingche.invalid");

// Whether the check runs: row 1128 exactly "Y".
bool isEnabled(const QHash<int, QString> &rows);
// server + ":" + port + "/", with the stored texts used as they are when not blank.
QString baseAddress(const QHash<int, QString> &rows);
inline QString versionFileUrl(const QString &base) { return base + QStringLiteral("Version.ini"); }

// The two public sites whose reachability stands for "the internet is there".
inline const QUrl kProbeSite1 = QUrl(QStringLiteral("http://www.baidu.com/"));
inline const QUrl kProbeSite2 = QUrl(QStringLiteral("http://www.qq.com/"));

// The version file is a short text: a longer answer is refused instead of being read into memory.
constexpr qint64 kMaxVersionFileBytes = 4096;

// The argument by which the update program asks a downloaded Sale whether it starts at all: the program
// prints its own version and a line break, and ends with 0 before it opens any window or database.
inline constexpr char kVersionArgument[] = "--print-version";
// When `kVersionArgument` is the only argument: writes the version to `out` and returns true (the caller
// ends at once with 0). Any other command line returns false and writes nothing.
bool answerVersionArgument(int argc, char **argv, FILE *out = stdout);

// The update program downloads the new Sale into a hidden working copy beside it, "." + this name + "." +
// six letters or digits (".Sale_Update.a1B2c3"), locked by the update program for as long as it may still
// need the file (the download, the trial start, the move into place).
inline const QString kDownloadName = QStringLiteral("Sale_Update");
// Removes from `programDir` the downloads that an update program killed on the way left behind; a download
// another update program is still working on (it holds the lock) is kept. Run at the start of both
// programs. Returns the names removed.
QStringList removeAbandonedDownloads(const QString &programDir);

// The version text read from the server equals the program's version exactly (no trimming).
inline bool sameVersion(const QString &serverText, const QString &ownVersion) { return serverText == ownVersion; }

} // namespace UpdateCheck

// Reachability of a web site (a connection attempt is made). Tests install a double.
class ReachabilityProbe
{
public:
    virtual ~ReachabilityProbe() = default;
    virtual bool isReachable(const QUrl &site) = 0;
};

// A TCP connection to the site's host and port within a few seconds.
class TcpReachabilityProbe : public ReachabilityProbe
{
public:
    explicit TcpReachabilityProbe(int timeoutMs = 3000) : m_timeoutMs(timeoutMs) {}
    bool isReachable(const QUrl &site) override;

private:
    int m_timeoutMs;
};

// A plain HTTP GET: no redirects followed; a time-out, a transport error or an error status is a failure.
class HttpFetcher
{
public:
    struct Result
    {
        bool ok = false;
        QByteArray body;
        QString error;
    };
    virtual ~HttpFetcher() = default;
    virtual Result get(const QUrl &url, int timeoutMs) = 0;
};

// QNetworkAccessManager with a local event loop; redirects are not followed.
class NetworkHttpFetcher : public HttpFetcher
{
public:
    Result get(const QUrl &url, int timeoutMs) override;
};
