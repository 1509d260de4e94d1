export { TransfersView, transferEndingText } from "./TransfersView";
