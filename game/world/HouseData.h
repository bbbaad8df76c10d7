// The house data table: every model that can stand on a plot of the town map.
#pragma once

// Builds the table from the archive's HOUSES_HOUSES; false when it is missing (the table is then all absent).
bool HD_Setup();
