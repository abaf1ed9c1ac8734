/*
 * The printer is chosen once: JSON needs only the operation, while text also gets the file.
 */
#include "ResultPrinter.h"

#include "JsonPrinter.h"
#include "TextPrinter.h"

namespace zuvori {

std::unique_ptr<ResultPrinter> makeResultPrinter(bool json, ModuleJob::Operation operation,
                                                 const ParameterValues& file) {
    if (json) return std::make_unique<JsonPrinter>(operation);
    return std::make_unique<TextPrinter>(operation, file);
}

} // namespace zuvori
