// The town map: its plot records, map sprites, selection and the map manager.
#pragma once

// Removes everything of the current map.
void ClearMap();
