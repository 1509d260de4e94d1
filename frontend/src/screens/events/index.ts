export { EventsView } from "./EventsView";
