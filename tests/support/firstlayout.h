#pragma once

class Database;

// Databases as the first layout of the tables had them (layout version 1): no row ids, the keys
// as primary keys, no version table. For the tests of the upgrade.
namespace FirstLayout {

// Rebuilds every table of a database of the current layout in the first layout, keeping its
// rows and their order.
void downgrade(Database &database);

} // namespace FirstLayout
