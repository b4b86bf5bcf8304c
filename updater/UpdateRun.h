#pragma once
#include "updater/UpdateSettings.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QNetworkReply;
class QTcpSocket;

// One run of the update steps: is the internet there, does the server offer another version than the
// installed Sale, how big is it, download it, put it in place of Sale and start Sale. Every step is
// reported as a line for the step list; the run itself shows no window, so it can be driven by tests.
//
// Everything happens on the thread that owns the run, without blocking it: network replies and the probe
// arrive as events, so the window stays responsive and can ask questions in the middle of a download.
//
// Safety rules of the installation:
// - HTTP only (no other URL scheme), no redirects followed, no compressed transfer (sizes are byte counts).
// - The download must have exactly the size the server announced (an unknown size is accepted only when
//   the transfer ended cleanly), and must match "Sale.sha256" when the server offers that file.
// - The new program is written beside the old one under a temporary name, given the old one's
//   permissions and moved over it in one step: a failure at any point leaves the old program as it was.
// - Only the program just installed is started, from the program folder, without arguments.
class UpdateRun : public QObject
{
    Q_OBJECT

public:
    // The icons of the step list, by their index in its image list.
    enum class Icon { Done = 0, Busy = 1, Failed = 2 };
    enum class Outcome
    {
        Running,
        NoInternet,       // neither probe site answered
        ServerFailed,     // version, size or checksum file could not be fetched
        Latest,           // the installed program is the server's version: nothing to do
        DownloadFailed,   // transport error, error status or time-out during the download
        Incomplete,       // the download's size differs from the announced one (or is empty)
        ChecksumMismatch, // the download does not match the server's checksum file
        ReplaceFailed,    // the new program could not be put in place; the old one is untouched
        StartFailed,      // installed, but the new program could not be started
        Installed,        // installed and started
        Cancelled,        // stopped by cancel(); nothing was changed
    };
    Q_ENUM(Outcome)

    // The program the run replaces and starts, and the server's files.
    static inline const QString kProgram = QStringLiteral("Sale");
    static inline const QString kChecksumFile = QStringLiteral("Sale.sha256");

    // `programDir` ends with a '/'.
    UpdateRun(UpdateSettings settings, QString programDir, QObject *parent = nullptr);
    ~UpdateRun() override;

    // Starts the steps; a run is started once.
    void start();

    // True while the new program is being downloaded.
    bool isDownloading() const;
    // While held, a download that ends is neither checked nor installed: the window holds the run while it
    // asks whether to quit. release() goes on where the run was.
    void hold();
    void release();
    // Stops the run where it is; the program folder is not touched.
    void cancel();

    Outcome outcome() const { return m_outcome; }
    // The system's reason for the failure, where one is known (the network error, the file error).
    const QString &detail() const { return m_detail; }
    // The size the server announced for the new program; -1 when it gave none.
    qint64 announcedSize() const { return m_announced; }

signals:
    void stepAdded(const QString &text, UpdateRun::Icon icon);
    // The download has started; `expected` bytes are expected (-1: unknown).
    void downloadBegun(qint64 expected);
    void downloadProgress(qint64 received);
    // Emitted once, when the run has ended for any reason.
    void finished(UpdateRun::Outcome outcome);

private:
    QUrl serverFile(const QString &name) const;
    QNetworkReply *send(const QByteArray &verb, const QUrl &url);
    void expect(QNetworkReply *reply, void (UpdateRun::*handler)(QNetworkReply *));
    static bool succeeded(QNetworkReply *reply);

    void probe(int index);
    void onInternetReachable();
    void onVersion(QNetworkReply *reply);
    void onSize(QNetworkReply *reply);
    void onChecksum(QNetworkReply *reply);
    void beginDownload();
    void onDownloadData();
    void onDownloadFinished(QNetworkReply *reply);
    void checkAndInstall();
    void install();

    void serverFailed(QNetworkReply *reply);
    void fail(Outcome outcome, const QString &line, const QString &detail = QString());
    void finish(Outcome outcome);

    UpdateSettings m_settings;
    QString m_programDir;
    QNetworkAccessManager m_net;
    QNetworkReply *m_reply = nullptr; // the request under way
    QTcpSocket *m_probe = nullptr;
    QTimer m_probeTimer;

    Outcome m_outcome = Outcome::Running;
    QString m_detail;
    qint64 m_announced = -1;
    std::optional<QByteArray> m_expectedSha256;

    QByteArray m_data;
    bool m_downloading = false;
    bool m_oversized = false;
    bool m_held = false;
    qint64 m_transferLength = -1; // the size the download's own reply announced
    bool m_downloadEnded = false; // the transfer is over, its result waits in the members below
    bool m_transferOk = false;
    bool m_cut = false; // the server closed the connection early
};
