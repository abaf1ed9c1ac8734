#pragma once

#include "ResultPrinter.h"

namespace zuvori {

// For scripts: one compact JSON object per module, on a line of its own.
class JsonPrinter : public ResultPrinter {
public:
    explicit JsonPrinter(ModuleJob::Operation operation);
    void printOne(const ModuleJob::Result& result, const QString& savedTo) override;
    void printInBatch(const ModuleJob::Result& result, int sequence) override;

private:
    ModuleJob::Operation operation_;
};

} // namespace zuvori
