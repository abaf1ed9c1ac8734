#pragma once

#include "model/ParameterDifferences.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace zuvori {

// One job as the history keeps it. The configuration is the module's, read back, in the
// configuration file's keys without its secret ones: of the GPRS password only whether
// one was set and whether it changed since the object's previous record.
struct HistoryRecord {
    qint64 id = 0;
    QDateTime time;  // UTC
    QString surface; // "window" or "command line"
    QString job;     // "read", "write", "compare" or "provision"
    QString port;    // as the operator named it: "COM 1", a device path
    QString device;  // where it led
    QString user;
    QString toolVersion;
    QString object;  // the object number, as the module (or else the file) holds it
    QString site;    // when a batch sheet named it
    QString verdict; // "read", "verified", "same", "differs", "failed" or "interrupted"
    QString detail;  // why a job failed, as the operator was told
    QList<ParameterDifference> differences;
    QJsonObject configuration;           // empty when nothing was read back
    std::optional<bool> passwordSet;     // unknown when nothing was read back
    std::optional<bool> passwordChanged; // unknown without an earlier record of the object
    QByteArray passwordCheck;            // tells "changed" (SecretCheck); never shown
};

// Which records a list shows; an empty or unset part lets every record through.
struct HistoryFilter {
    QString object;
    QString site;
    QString verdict; // "read", "verified", "same", "differs", "failed" or "interrupted"
    QString detail;  // why a job failed, as the operator was told
    QDateTime since; // inclusive
    QDateTime until; // exclusive
    int limit = 0;   // 0: all
};

} // namespace zuvori
