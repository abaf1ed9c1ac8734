#pragma once

#include "JobRunner.h"

namespace zuvori {

class ResultPrinter;

// provision: one line per module, and on to the next whatever happened, until the
// count is reached, Ctrl-C, or the port is lost; then the totals on standard error.
class ProvisionBatch : public JobOutcomes {
public:
    // `count`: how many modules to write; -1 until stopped.
    ProvisionBatch(int count, bool quiet, ResultPrinter& printer);
    std::optional<int> afterJob(const ModuleJob::Result& result) override;
    int afterInterrupt() override;

private:
    void sayTotals() const;
    // A batch stopped between modules ends as one that ran to its count.
    int exitCode() const { return failed_ > 0 ? kDiffers : kDone; }

    int remaining_;
    bool quiet_;
    ResultPrinter& printer_;
    int written_ = 0, verified_ = 0, failed_ = 0, stopped_ = 0;
};

} // namespace zuvori
