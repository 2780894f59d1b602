#pragma once
// The demonstration company's parties with payment-term exclusions: two customers and one
// supplier whose due dates in August move to 10 September, one of the customers with ten
// extra days on every due date. Installed with the demo option only; parties that already
// have an excluded month are left alone.

namespace db
{
class Session;
}

void seedDemoPayments(db::Session &clienti);
