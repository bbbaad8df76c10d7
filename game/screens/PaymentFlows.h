// Joins the store, payment and restore dialogs to the payment manager: the purchase and restore calls they make
// and the purchase state they read.
#pragma once

// Installs the dialogs' payment, restore and store-purchase hooks on the payment manager.
void InstallPaymentFlows();
