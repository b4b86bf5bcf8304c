#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class DBGrid;
class QWidget;

// What a picker writes into the note window. The window's own fills (choosing a customer in the header,
// typing a product on a line, a scanned bar code) go through the same calls, so the rules of a filled
// header and a filled line exist once.
class NotePickTarget
{
public:
    // A customer as the pickers and the customer drop-downs see it (the active customers' columns).
    struct Customer
    {
        QString code, name, address, contact, tel, payment, carrier, car, salesman, memo;
    };
    // The customer of a Client row; `field` gives the row's value of a Client column by its name.
    static Customer customerOf(const std::function<QVariant(const QString &)> &field);
    // A product row of ItemCode.
    struct Product
    {
        QString code, name, spec, colour, unit, category;
        double presetPrice = 0; // tysj
        double costPrice = 0;   // cbj
    };

    virtual ~NotePickTarget() = default;

    // Writes the customer into the header of the note being entered, with the salesman and remark
    // sources of the window. `keyedByName`: the name was chosen (the code follows), else the code.
    virtual void applyCustomer(const Customer &c, bool keyedByName = false) = 0;
    // Whether a line of the note carries the product code.
    virtual bool hasProduct(const QString &code) const = 0;
    // Removes every line that carries the product code.
    virtual void removeProduct(const QString &code) = 0;
    // Appends a line for the product, priced by the price source, with `quantity` when given, else the
    // default quantity of the window (none: the clerk types it); false when the line limit refused it.
    virtual bool appendProduct(const Product &p, std::optional<double> quantity) = 0;
    // The customer code shown in the header and the default-quantity text.
    virtual QString customerCode() const = 0;
    virtual QString defaultQuantityText() const = 0;
    // The default-quantity box's text as a number; nothing when it is empty or not a number.
    static std::optional<double> defaultQuantity(const QString &text);
    // The quantity of a product taken from the picker: the default quantity when the box holds a
    // number, else 1 (a picked line is complete at once, amount included).
    static double pickedQuantity(const QString &defaultText);

    // The customer and product pickers, installed by the part of the program that has them: each opens
    // modally over `owner` and writes into `target`. Empty until installed.
    using Picker = std::function<void(QWidget *owner, NotePickTarget &target)>;
    static void setPickers(Picker customer, Picker product);
    static const Picker &customerPicker();
    static const Picker &productPicker();
    // Opens the picker when one is installed.
    static void run(const Picker &picker, QWidget *owner, NotePickTarget &target)
    {
        if (picker)
            picker(owner, target);
    }
    // A double-click on a line's product code, name or spec cell opens the product picker while `enabled`
    // says so; the line grid is read-only meanwhile, so the click opens no editor.
    static void openOnProductCells(DBGrid *lines, QWidget *owner, NotePickTarget &target,
                                   std::function<bool()> enabled);
    // A double-click on the header's customer code or name box opens the customer picker likewise.
    static void openOnCustomerBox(QWidget *box, QWidget *owner, NotePickTarget &target, std::function<bool()> enabled);
};
