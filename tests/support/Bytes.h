#pragma once

#include <QByteArray>
#include <initializer_list>

namespace zuvori::test {

// Wire bytes written out in a test, one value each.
inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace zuvori::test
