// The codes of the document's numbered error and warning boxes (their texts are the tables of
// CEcDoc_Messages.cpp), named for what they report.
#pragma once

/// CEcDoc::ShowError codes.
enum DocError : unsigned {
    kDocErrDivideByZero = 0,
    kDocErrOpenComPort = 1, ///< the port cannot be opened: is the instrument on?
    kDocErrCom1InUse = 2,
    kDocErrComPortInUse = 3,
    kDocErrClipboard = 4,           ///< cannot copy to the clipboard
    kDocErrInterpolationPoints = 5, ///< too many data points for interpolation
    kDocErrNotBinary = 6,
    kDocErrOtherExperiment = 7,      ///< not the same type of experiment
    kDocErrDataLength = 8,           ///< different data length
    kDocErrXArray = 9,               ///< different X data array
    kDocErrFileOtherExperiment = 10, ///< the current file's name, then its different experiment
    kDocErrFileDataLength = 11,      ///< the current file's name, then its different data length
    kDocErrLinkFailed = 12,
    kDocErrRemoveTooMany = 13, ///< more than half the points removed at once
    kDocErrXPointsEqual = 14,
    kDocErrYPointsEqual = 15,
    kDocErrZeroWindow = 16,       ///< the potential window is zero
    kDocErrTooFewFiles = 17,      ///< fewer than three CV or LSV data files
    kDocErrTooFewPeaks = 18,      ///< fewer than three CV or LSV peaks
    kDocErrNoSigmoid = 19,        ///< no sigmoidal wave in the potential window
    kDocErrNoZeroCorrection = 20, ///< the impedance zero-correction file is missing
    kDocErrSetupComm = 21,
    kDocErrCommState = 22,
    kDocErrInvalidWindow = 23,      ///< invalid potential window
    kDocErrTooFewWindowPoints = 24, ///< fewer than three points in the potential window
    kDocErrNoZeroCurrent = 25,      ///< no potential at zero current
    kDocErrConnectBeforeSimulation = 26,
    kDocErrMechanismModel = 27, ///< the mechanism is not valid for this model
    kDocErrNestedLoop = 28,     ///< a macro's second For...Next layer
    kDocErrNothingRetrieved = 29,
    kDocErrInvalidTechnique = 30, ///< invalid technique for this model
    kDocErrNoMultiplexer = 31,
    kDocErrCannotWrite = 32, ///< cannot open the file for writing
    kDocErrConnectBeforeFitting = 33,
    kDocErrNoChannelData = 34,
    kDocErrChannelUnassigned = 35,
    kDocErrChannelRunning = 36,
    kDocErrNoData = 37,
    kDocErrFitFitted = 38,       ///< fitted data cannot be fitted
    kDocErrFitNonZ = 39,         ///< non-Z direction data cannot be fitted
    kDocErrCpDummyCell = 40,     ///< CP cannot run with the internal dummy cell
    kDocErrBatteryInterval = 41, ///< CP for battery test: data point interval above 1
    kDocErrInstrumentModel = 42, ///< improper instrument model
};

/// CEcDoc::ShowWarning codes.
enum DocWarning : int {
    kDocWarnXPiezo115V = 1, ///< X piezo above 115 V for 10 minutes
    kDocWarnXPiezo75V = 2,  ///< X piezo above 75 V for 20 minutes
    kDocWarnXPiezo45V = 3,  ///< X piezo above 45 V for 40 minutes
    kDocWarnYPiezo115V = 4,
    kDocWarnYPiezo75V = 5,
    kDocWarnYPiezo45V = 6,
    kDocWarnZPiezo115V = 7,
    kDocWarnZPiezo75V = 8,
    kDocWarnZPiezo45V = 9,
    kDocWarnBoosterCurrent = 10, ///< more than 0.25 A needs the amp booster
};
