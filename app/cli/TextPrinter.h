#pragma once

#include "ResultPrinter.h"

namespace zuvori {

// For a person: a read's configuration or where it was saved, a write's line, a
// comparison's differences one per line.
class TextPrinter : public ResultPrinter {
public:
    TextPrinter(ModuleJob::Operation operation, const ParameterValues& file);
    void printOne(const ModuleJob::Result& result, const QString& savedTo) override;
    void printInBatch(const ModuleJob::Result& result, int sequence) override;

private:
    ModuleJob::Operation operation_;
    ParameterValues file_;
};

} // namespace zuvori
