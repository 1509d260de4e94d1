// The menu lives in the kit, for every screen that needs one.
export { GearMenu } from "../../kit/GearMenu";
export type { GearMenuProps } from "../../kit/GearMenu";
