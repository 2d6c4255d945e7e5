// Which techniques' data files are read under an instrument model. The application runs as model
// 1960 and reads what its technique selector offers; the tools read under the model their user
// names, so that the files of the scanning-probe runs they make can be read back.
#pragma once

namespace modeltech {

/// The scanning-probe models 2200, 2210 and 2220.
bool IsScanningProbeModel(int model);

/// 1 when a data file of the technique is read under the model: model 0 reads every technique;
/// the scanning-probe models read the probe techniques (imaging, approach and scan curves,
/// patterned conditioning, surface interrogation and Z-probe constant current) beside those the
/// technique selector offers; every other model, 1960 among them, those of the selector alone.
int ReadsTechnique(int model, int technique);

/// The model that reads a technique's data files when model does not: 2220 for a probe technique,
/// 0 for any other (the microbalance, sonication and charge-discharge data, an unknown number).
int ModelReadingTechnique(int technique);

} // namespace modeltech
