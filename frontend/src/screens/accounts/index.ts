export { AccountsView } from "./AccountsView";
