#pragma once

#include "batch/ModuleJob.h"

#include <memory>

namespace zuvori {

// How a module's result goes to standard output: lines for a person, or one JSON
// object per module for scripts.
class ResultPrinter {
public:
    virtual ~ResultPrinter() = default;
    // The one module of read, write or compare. `savedTo`: the file a read's
    // configuration went to, if it went to one.
    virtual void printOne(const ModuleJob::Result& result, const QString& savedTo) = 0;
    // One module of a batch, numbered from 1.
    virtual void printInBatch(const ModuleJob::Result& result, int sequence) = 0;
};

// `file`: what was written or compared with (its object stands for a module not read).
std::unique_ptr<ResultPrinter> makeResultPrinter(bool json, ModuleJob::Operation operation,
                                                 const ParameterValues& file);

} // namespace zuvori
