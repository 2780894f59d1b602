#pragma once
// The company's captions of the jobs window: the file "CommesseConfig.ini" (with "-US" for
// users whose locale is not "IT") in the company's folder of the shared folder. Lines that
// begin with "#" are comments; every other line reads "name--caption", and the n-th of them
// (from 0) gives entry n: the text after the first "--", at most 12 characters. The first
// line without "--" ends the reading.

#include <QString>
#include <array>

using JobCaptionList = std::array<QString, 25>;

// The stored path of the company's captions file: shared folder + "DITTA" + the company's
// code (the last four characters of its folder, "001\") + "CommesseConfig" + suffix + ".ini".
QString jobCaptionsFile(const QString &sharedFolder, const QString &companyFolder, const QString &locale);

// The captions of the file's text.
JobCaptionList jobCaptionsOf(const QString &text);

// Reads the captions file at its stored path: the file is only read, and only below the
// shared folder. False (and every entry empty) when there is no such file.
bool readJobCaptions(const QString &storedPath, const QString &sharedFolder, JobCaptionList &captions);
