#include "Tovrel/Log/Log.h"

int main() {
  LOGI("Zelvane");
  return 0;
}
