// Stand-in for the tutorial tips until they arrive: the flags the town map reads and sets.
#pragma once

class CTipMgr {
public:
  // The tips are on: on the tutorial levels they arm the rent cycle themselves and set the order times.
  bool m_bTipsOn = false;
  // Set when the tips are reset in the first track of the first town: the tutorial is running.
  bool m_bTutorial = false;
  // A haggled offer was refused; the tips read and clear these.
  bool m_bOffer85Refused = false;
  bool m_bOffer70Refused = false;
};

extern CTipMgr g_TipMgr;
