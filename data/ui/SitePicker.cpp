#include "data/ui/SitePicker.h"

#include <QComboBox>

#include "data/DatabaseEvents.h"
#include "data/SiteRegistry.h"
#include "platform/MessageService.h"

namespace tandor {

void preparePicker(QComboBox& picker) {
  picker.setEditable(true);
  picker.setInsertPolicy(QComboBox::NoInsert);
  picker.setCurrentIndex(-1);
  // A restored database holds other sites: the picker offers those from then on.
  QObject::connect(&DatabaseEvents::instance(), &DatabaseEvents::replaced, &picker,
                   [&picker] { runCommand([&picker] { addlist(picker); }); });
}

void addlist(QComboBox& picker) {
  const QStringList addresses = RegisteredSites();
  const QString typed = picker.currentText();
  picker.clear();
  picker.addItems(addresses);
  // Adding items to an editable drop-down selects the first; the picker keeps what was typed.
  picker.setCurrentIndex(-1);
  picker.setEditText(typed);
}

}  // namespace tandor
