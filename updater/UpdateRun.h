#pragma once
#include "updater/UpdateSettings.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class DownloadFile;
class ProgramTrial;
class QNetworkReply;
class QTcpSocket;

// One run of the update steps: is the internet there, does the server offer another version than the
// installed Sale, how big is it, download it, put it in place of Sale and start Sale. Every step is
// reported as a line for the step list; the run itself shows no window, so it can be driven by tests.
//
// Everything happens on the thread that owns the run, without blocking it: network replies, the probe and
// the trial start arrive as events, so the window stays responsive and can ask questions in the middle of
// a download.
//
// Safety rules of the installation:
// - HTTP only (no other URL scheme), no redirects followed, no compressed transfer (sizes are byte counts).
// - The version and signature files are read up to a few KB; every small request has a total time limit,
//   and the download a minimum rate, so a trickling server cannot hold the run.
// - The download must announce its size (Content-Length), at most a few times the installed program, and
//   deliver exactly that; it goes to a unique hidden file beside the program as it arrives, never into
//   memory. It must carry its maker's signature ("Sale.sig", checked against the maker's public key the
//   program was built with) before it is run at all: a server without one, or a program without a key, gets
//   nothing installed. A checksum from the same server would prove nothing, so none is asked for.
// - It must be an ELF program of the running program's kind, and it must start: run with the version
//   argument from the program folder, it prints a version and ends with 0 within a few seconds.
// - The old program is kept under a side name, the new one is moved over it in one step and started; the
//   side copy goes once the new one has started and is moved back when it cannot start. A failure at any
//   point leaves a runnable program in place.
// - Only the program just installed is started, from the program folder, without arguments.
class UpdateRun : public QObject
{
    Q_OBJECT

public:
    // The icons of the step list, by their index in its image list.
    enum class Icon { Done = 0, Busy = 1, Failed = 2 };
    enum class Outcome {
        Running,
        NoInternet,     // neither probe site answered
        ServerFailed,   // version, size or signature file could not be fetched (or was too long or too slow)
        Latest,         // the installed program is the server's version: nothing to do
        DownloadFailed, // transport error, error status or time-out during the download
        Incomplete,     // the download's size differs from the announced one (or is empty)
        NoKey,          // this program has no valid public key of the maker: nothing can be checked
        Unsigned,       // the server offers no signature for the program
        BadSignature,   // the signature is malformed, or not the maker's signature of the download
        ReplaceFailed,  // the new program could not be put in place; the old one is untouched
        StartFailed,    // installed, but the new program could not be started (the old one is back)
        Installed,      // installed and started
        Cancelled,      // stopped by cancel(); nothing was changed
        SizeRefused,    // the download announced no size, or one above the limit
        TooSlow,        // the download came in below the minimum rate
        NotAProgram,    // the download is no program of this machine's kind
        NoStart,        // the download did not answer the version argument
    };
    Q_ENUM(Outcome)

    // The program the run replaces and starts, and the server's files.
    static inline const QString kProgram = QStringLiteral("Sale");
    // The signature file is a few dozen bytes; a longer answer is refused unread.
    static constexpr qint64 kMaxSignatureFileBytes = 4096;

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
    // The largest download this run takes.
    qint64 sizeLimit() const;

signals:
    void stepAdded(const QString &text, UpdateRun::Icon icon);
    // The download has started; `expected` bytes are expected.
    void downloadBegun(qint64 expected);
    void downloadProgress(qint64 received);
    // Emitted once, when the run has ended for any reason.
    void finished(UpdateRun::Outcome outcome);

private:
    struct Refusal
    {
        Outcome outcome;
        QString line;
        QString detail;
    };

    QUrl serverFile(const QString &name) const;
    QNetworkReply *send(const QByteArray &verb, const QUrl &url);
    QNetworkReply *sendSmall(const QByteArray &verb, const QUrl &url, qint64 maxBytes);
    void expect(QNetworkReply *reply, void (UpdateRun::*handler)(QNetworkReply *));
    static bool succeeded(QNetworkReply *reply);
    void refuse(Outcome outcome, const QString &line, const QString &detail);

    void probe(int index);
    void onInternetReachable();
    void onVersion(QNetworkReply *reply);
    void onSize(QNetworkReply *reply);
    void onSignature(QNetworkReply *reply);
    void beginDownload();
    bool acceptLength(QNetworkReply *reply);
    void readDownload(QNetworkReply *reply);
    void checkRate();
    void onDownloadFinished(QNetworkReply *reply);
    void checkAndInstall();
    void onTrialFinished(bool ok, const QString &text);
    void install();

    void serverFailed(QNetworkReply *reply);
    void fail(Outcome outcome, const QString &line, const QString &detail = QString());
    void finish(Outcome outcome);
    void dropDownload();

    UpdateSettings m_settings;
    QString m_programDir;
    QNetworkAccessManager m_net;
    QNetworkReply *m_reply = nullptr; // the request under way
    QTcpSocket *m_probe = nullptr;
    QTimer m_probeTimer;
    QTimer m_requestTimer; // the total time of a small request
    QTimer m_rateTimer;    // the periods of the download's minimum rate

    Outcome m_outcome = Outcome::Running;
    QString m_detail;
    qint64 m_announced = -1;
    QByteArray m_signature;           // the server's signature of the program
    std::optional<Refusal> m_refusal; // why the request under way was stopped by the run itself

    std::unique_ptr<DownloadFile> m_file;
    std::unique_ptr<ProgramTrial> m_trial;
    bool m_downloading = false;
    bool m_held = false;
    bool m_lengthAccepted = false;
    qint64 m_transferLength = -1;  // the size the download's own reply announced
    qint64 m_receivedAtPeriod = 0; // bytes received when the current rate period began
    bool m_downloadEnded = false;  // the transfer is over, its result waits in the members below
    bool m_transferOk = false;
    bool m_cut = false; // the server closed the connection early
};
