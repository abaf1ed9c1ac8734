#pragma once

#include "JobRunner.h"

namespace zuvori {

class ResultPrinter;
struct ModuleCommand;

// read, write or compare: one module, then the program ends with its result. A read's
// configuration is saved where -o says, or printed.
class OneModule : public JobOutcomes {
public:
    OneModule(const ModuleCommand& command, ResultPrinter& printer);
    std::optional<int> afterJob(const ModuleJob::Result& result) override;
    int afterInterrupt() override;

private:
    const ModuleCommand& command_;
    ResultPrinter& printer_;
};

} // namespace zuvori
