#pragma once

#include <QString>

class QApplication;

// The batch window in the middle of a real batch against the simulated module (r5k9-sim,
// beside this program): two rows verified, one being written, one skipped and one
// pending, the desk beside it showing the values going out. Saves the screen to `out`
// and returns the exit code.
int batchScreenshot(QApplication& app, const QString& out);
