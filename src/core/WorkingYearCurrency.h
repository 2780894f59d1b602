#pragma once
// The currency of the working year (its code, description and decimals) and the rate, type
// and non-deductible share of the company's default VAT code: read at start-up once the
// company's options are in, and again on every change of company or year, so that new
// articles, jobs and lines take the rate of the VAT code the company now has and amounts
// round to its currency's decimals.

// Reads them into the currency globals. A database that cannot be opened has been reported
// by the data layer and leaves the rest of the globals as they were.
void loadCurrencyAndVat();
