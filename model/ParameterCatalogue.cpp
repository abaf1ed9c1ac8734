#include "model/ParameterCatalogue.h"

namespace zuvori {

namespace {
constexpr Block text(int k, Field f, bool phone) {
    return {k, Shape::CountedText, Holder::TextBox, f, phone};
}
constexpr Block byteBox(int k, Field f) {
    return {k, Shape::OneByte, Holder::TextBox, f, false};
}

const std::array<Block, kBlockCount> kBlocks = {{
    text(1, Field::GSMnum, true),
    text(2, Field::GSMnum_text, true),
    {3, Shape::Identity, Holder::Identity, std::nullopt, false},
    byteBox(4, Field::Test),
    {5, Shape::TwoMasks, Holder::Masks, std::nullopt, false},
    byteBox(6, Field::Rele),
    byteBox(7, Field::OPsense),
    byteBox(8, Field::CLsense),
    byteBox(9, Field::ALsense),
    byteBox(10, Field::RSsense),
    byteBox(11, Field::ACTRsense),
    byteBox(12, Field::ACsense),
    text(13, Field::GSMnum_3, true),
    text(14, Field::GSMnum_4, true),
    byteBox(15, Field::SRV),
    text(16, Field::APN, false),
    text(17, Field::APNun, false),
    text(18, Field::APNps, false),
    byteBox(19, Field::RingTime),
    {20, Shape::OneByte, Holder::RingMode, std::nullopt, false},
    {21, Shape::OneByte, Holder::OutputReverse, std::nullopt, false},
}};

const std::array<FieldCheck, 17> kChecks = {{
    {Field::GSMnum, Width::None, 0, 0, -1, false},
    {Field::GSMnum_text, Width::None, 0, 0, -1, false},
    {Field::GSMnum_3, Width::None, 0, 0, -1, false},
    {Field::GSMnum_4, Width::None, 0, 0, -1, false},
    {Field::Sys, Width::Byte, 0, 7, -1, false},
    {Field::Obj, Width::Int32, 1, 8000, -1, true},
    {Field::RF, Width::Byte, 0, 2, -1, false},
    {Field::Test, Width::Int16, 0, 240, -1, false},
    {Field::ALsense, Width::Int16, 2, 250, -1, false},
    {Field::RSsense, Width::Int16, 2, 250, -1, false},
    {Field::CLsense, Width::Int16, 2, 250, -1, false},
    {Field::OPsense, Width::Int16, 2, 250, -1, false},
    {Field::ACTRsense, Width::Int16, 5, 250, -1, false},
    {Field::ACsense, Width::Int16, 5, 250, -1, false},
    {Field::Rele, Width::Int16, 0, 240, 250, false},
    {Field::SRV, Width::Byte, 0, 4, -1, false},
    {Field::RingTime, Width::Byte, 2, 9, -1, false},
}};
} // namespace

const Block& block(int index) {
    return kBlocks.at(static_cast<std::size_t>(index - 1));
}

const std::array<FieldCheck, 17>& fieldChecks() {
    return kChecks;
}

const FieldCheck* checkFor(Field field) {
    for (const auto& check : kChecks)
        if (check.field == field) return &check;
    return nullptr;
}

} // namespace zuvori
