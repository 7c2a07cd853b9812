// The volume chooser: one tile per mounted volume, three to a row in a
// scrolling view, and the click that chooses a volume.
#pragma once

#include "PictControl.h"

class TGeneratedPict {
 public:
  TGeneratedPict();
  ~TGeneratedPict();
  TGeneratedPict(const TGeneratedPict&) = delete;
  TGeneratedPict& operator=(const TGeneratedPict&) = delete;

  void Init(int count);
  void MovePanels();

  ControlRef* buttons;
  TPictCtr* tiles;
  int count;
  int columns;
  int rows;
  _HDDInfo* infos;
  Handle volumes;
  ControlRef pane;
  ControlRef scrollBar;
  int offset;
  int totalWidth, totalHeight;
};

extern TGeneratedPict aGenPict;
extern TGeneratedPict* GenPict;
// The panel of the chosen volume (control 1399).
extern TPictCtr aHDDSelected;

IconRef GetVolIcon(int volIndex);
void MyLiveScrollProc(ControlRef control, ControlPartCode part);
void CheckHDDPress(int id);
