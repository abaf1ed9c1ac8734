/*
 * Turns PORT text into a PortArgument. It tries the COM form first, then a device path starting
 * with a slash, then the exact word "auto". Anything else gives no value.
 */
#include "batch/PortArgument.h"

#include <QRegularExpression>

namespace zuvori {

std::optional<PortArgument> parsePortArgument(const QString& text) {
    static const QRegularExpression com(QStringLiteral(R"(\A\s*(?:COM\s*)?([0-9]{1,2})\s*\z)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto match = com.match(text);
    if (match.hasMatch()) {
        const int n = match.captured(1).toInt();
        // The pattern lets any one or two digits through, so "COM 0" or "99" match and are refused
        // here.
        if (n < 1 || n > 16) return std::nullopt;
        return PortArgument{n, QString()};
    }
    if (text.startsWith(QLatin1Char('/'))) return PortArgument{0, text};
    if (text == QLatin1String("auto")) return PortArgument{0, QString(), true};
    return std::nullopt;
}

} // namespace zuvori
