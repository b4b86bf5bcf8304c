#pragma once
#include "updater/ReleaseSignature.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// What the update program needs to know before a run: where the firm's update server is and how it
// decides that the internet can be reached.
struct UpdateSettings
{
    // The server address with port and a trailing "/" (for example "http://host:280/"). Empty when the
    // database could not be read: every request then fails at the server step.
    QString baseUrl;
    // The sites whose reachability stands for "the internet is there": the first, and only when it cannot
    // be reached the second. An empty list skips the test (a firm whose update server is on its own network).
    QList<QUrl> probeSites;
    // A connection attempt to a probe site gives up after this long.
    int probeTimeoutMs = 3000;
    // Every HTTP request to the update server gives up when nothing arrives for this long (connecting or
    // reading).
    int httpTimeoutMs = 5000;
    // The small files of the server (version, checksum) and the size query must be complete within this
    // long, however slowly the bytes keep coming.
    int smallFileLimitMs = 20000;
    // The download must bring at least this many bytes a second, counted over every period of
    // rateWindowMs: a server that sends a byte now and then cannot keep the update waiting.
    int minRateBytesPerSec = 1024;
    int rateWindowMs = 30000;
    // The largest download taken: sizeLimitFactor times the installed program, and never less than
    // sizeLimitFloor (a first installation, a very small old program).
    int sizeLimitFactor = 4;
    qint64 sizeLimitFloor = 64LL * 1024 * 1024;
    // The downloaded program must answer the version argument within this long.
    int trialTimeoutMs = 5000;
    // The maker's Ed25519 public key (PEM): only a download it has signed is installed. The one the program
    // was built with; never read from a file beside the program.
    QByteArray publisherKey = ReleaseSignature::builtInKey();

    // Probe sites and time-outs from the [Update] section of `iniPath` (keys ProbeSite1, ProbeSite2,
    // ProbeTimeout, HttpTimeout, times in ms). Missing keys keep the defaults above; a key that is present
    // but blank removes that site. baseUrl is left empty.
    static UpdateSettings load(const QString &iniPath);
};

namespace UpdateServer {
// The name of the settings file in the program folder.
inline const QString kIniFile = QStringLiteral("Update.ini");

// The server address from the settings rows of SalesDB.db in the program folder (server row, port row,
// defaults as the main program's own check uses them). On failure returns an empty text and sets `error`
// to the reason; the connection is closed again either way.
QString readBaseUrl(QString *error);
} // namespace UpdateServer
