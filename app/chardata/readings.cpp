#include "chardata/readings.h"

namespace {

class EmptyReadings : public ReadingsTable {
 public:
  CharacterReadings lookup(const QString&) const override { return {}; }
};

}  // namespace

std::shared_ptr<const ReadingsTable> ReadingsTable::open(const QString&, QString* error) {
  if (error) error->clear();
  return std::make_shared<EmptyReadings>();
}
