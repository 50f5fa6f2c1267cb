#pragma once

#include <QString>

namespace kv::calctest {

// Writes into `folder` a study of `chambers` chambers that calculates
// without a stop, with catalogues, air tables and defaults of its own (not
// the shipped ones, so its results do not move when those are edited). The
// same count always gives the same bytes. The chambers mix what the
// calculation tells apart: temperatures above, at and below zero, on and off
// the air heat grid; panel, built and forced-k walls; products that cool,
// freeze or thaw, and chambers without product; packaging and surroundings
// files that stop short of the chamber file.
void WriteGeneratedStudy(const QString &folder, int chambers);

} // namespace kv::calctest
