// Import > 1.6: copies the axes and the four maps from another image of the
// same layout into the open one.
void ImportNew() {
  if (OpenFile()) {
    ImportTable(0x6000, 0x6000, 16, 1, 16);
    ImportTable(0x6010, 0x6010, 20, 1, 20);
    ImportTable(0x6030, 0x6030, 20, 1, 20);
    ImportTable(0x6100, 0x6100, 16, 21, 16);
    ImportTable(0x6300, 0x6300, 16, 21, 16);
    ImportTable(0x6500, 0x6500, 16, 20, 16);
    ImportTable(0x6700, 0x6700, 16, 20, 16);
    PopulateTables();
    refresh(0);
  }
}
