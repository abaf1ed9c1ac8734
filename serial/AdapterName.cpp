/*
 * Turns what the system's serial-port listing says about a device into a one-line label.
 * adapterFacts finds the device in the listing, adapterWords cleans and joins the adapter's words,
 * and adapterName puts the device path in front of those words, or gives the path alone when no
 * words remain.
 */
#include "serial/AdapterName.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace zuvori {

namespace {
QString withoutControls(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Drops these characters and then simplified() trims the ends and collapses runs of
        // spaces, so "  FT232R\n UART " becomes "FT232R UART".
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            continue;
        kept += c;
    }
    return kept.simplified();
}
} // namespace

AdapterFacts adapterFacts(const QString& device, const QList<QSerialPortInfo>& listed) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    // A path that resolves to no file is compared as given.
    const QString located = canonical.isEmpty() ? device : canonical;
    for (const QSerialPortInfo& info : listed)
        if (info.systemLocation() == located || info.portName() == device)
            return {info.description(), info.manufacturer(), info.serialNumber()};
    return {};
}

QString adapterWords(const AdapterFacts& facts) {
    QStringList words;
    for (const QString& known : {facts.description, facts.manufacturer}) {
        const QString word = withoutControls(known);
        // A manufacturer equal to the cleaned description is kept only once.
        if (!word.isEmpty() && !words.contains(word)) words << word;
    }
    if (const QString serial = withoutControls(facts.serialNumber); !serial.isEmpty())
        words << QStringLiteral("serial %1").arg(serial);
    return words.join(QStringLiteral(", "));
}

QString adapterName(const QString& device, const AdapterFacts& facts) {
    return adapterName(device, adapterWords(facts));
}

QString adapterName(const QString& device, const QString& words) {
    return words.isEmpty() ? device : device + QStringLiteral(", ") + words;
}

QString adapterName(const QString& device) {
    return adapterName(device, adapterFacts(device, QSerialPortInfo::availablePorts()));
}

} // namespace zuvori
