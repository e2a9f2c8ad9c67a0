static const unsigned char _acpattern_rgba[4] = { 0x01, /* 0x02 */ 0x03 }; }
