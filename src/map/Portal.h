#pragma once
// The town portal, advanced once a frame: a pending request starts it in sub-state 0 (dropped
// otherwise); 5001 waits for the fade to black; 5003 changes the map and fades back.
class TMAP;

void PortalFrame(TMAP& map);
